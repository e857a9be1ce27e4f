// Page member of the file-system facility: host.fs.
(host) => {
  const call = (op, args) => host.invoke(`plugin:fs|${op}`, args);
  const toArray = (data) => {
    if (typeof data === 'string') return data;
    const bytes = data instanceof ArrayBuffer ? new Uint8Array(data) : new Uint8Array(data.buffer, data.byteOffset, data.byteLength);
    return Array.from(bytes);
  };
  host.fs = Object.freeze({
    readTextFile: (path, options = {}) => call('read_text_file', { path, options }),
    readFile: (path, options = {}) => call('read_file', { path, options }).then((a) => new Uint8Array(a)),
    writeTextFile: (path, data, options = {}) => call('write_text_file', { path, data, options }),
    writeFile: (path, data, options = {}) => call('write_file', { path, data: toArray(data), options }),
    exists: (path, options = {}) => call('exists', { path, options }),
    readDir: (path, options = {}) => call('read_dir', { path, options }),
  });
}
