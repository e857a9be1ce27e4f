// Reads begun before the page needs their text (the start file is read while
// the settings apply). The first open of the path takes the read, finished
// or not; opens of the same path meanwhile share it; a later open reads again.
export function createReadAhead(read) {
  const reads = new Map();
  const begin = (path) => {
    let pending = reads.get(path);
    if (!pending) {
      pending = read(path);
      pending.catch(() => {}); // reported by the open that takes it
      reads.set(path, pending);
    }
    return pending;
  };
  return {
    begin,
    take(path) {
      const pending = begin(path);
      const drop = () => {
        if (reads.get(path) === pending) reads.delete(path);
      };
      pending.then(drop, drop);
      return pending;
    },
  };
}
