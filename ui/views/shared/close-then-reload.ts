/** After a dialog's successful request: close the dialog it came from, then reload the lists. */
export function closeThenReload(close: () => void, reload: () => unknown): () => void {
  return () => {
    close();
    void reload();
  };
}
