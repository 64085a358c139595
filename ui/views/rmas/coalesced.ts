/**
 * A task that runs at most once at a time. Calls made while it runs ask for one more run after
 * it, however many they are: a burst of receipts reloads the list twice, not once per parcel,
 * and the last run still starts after the last call.
 */
export function coalesced(task: () => Promise<unknown>): () => void {
  let running = false;
  let again = false;
  const run = async () => {
    running = true;
    do {
      again = false;
      try {
        await task();
      } catch (error) {
        console.error("Failed to fetch RMAs:", error);
      }
    } while (again);
    running = false;
  };
  return () => {
    if (running) again = true;
    else void run();
  };
}
