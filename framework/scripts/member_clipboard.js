// Page member of the clipboard facility: host.clipboard.
(host) => {
  host.clipboard = Object.freeze({
    readText: () => host.invoke('plugin:clipboard|read_text', {}),
    writeText: (text) => host.invoke('plugin:clipboard|write_text', { text }),
  });
}
