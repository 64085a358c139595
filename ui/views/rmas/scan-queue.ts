/**
 * Scans taken one at a time, in the order they were typed. A scan typed while another is in
 * flight waits its turn and is never dropped; taking them in turn also lets a parcel scanned
 * twice in a row meet its own first receipt rather than race it.
 */
export class ScanQueue<T> {
  private readonly waiting: T[] = [];
  private running = false;

  /**
   * `take` handles one scan to its end and reports its own outcome; `changed` hears how many
   * scans are waiting or in flight whenever that number moves.
   */
  constructor(
    private readonly take: (scan: T) => Promise<void>,
    private readonly changed: (pending: number) => void = () => {},
  ) {}

  /** Scans waiting or in flight. */
  get pending(): number {
    return this.waiting.length + (this.running ? 1 : 0);
  }

  push(scan: T): void {
    this.waiting.push(scan);
    if (!this.running) void this.drain();
    else this.changed(this.pending);
  }

  private async drain(): Promise<void> {
    this.running = true;
    while (this.waiting.length > 0) {
      const scan = this.waiting.shift()!;
      this.changed(this.pending);
      try {
        await this.take(scan);
      } catch (error) {
        // A scan that failed unexpectedly must not stall the ones queued behind it.
        console.error("Failed to receive return:", error);
      }
    }
    this.running = false;
    this.changed(0);
  }
}
