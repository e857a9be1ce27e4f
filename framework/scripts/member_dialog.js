// Page member of the dialog facility: host.dialog.
(host) => {
  const box = (op) => (message, options = {}) =>
    host.invoke(`plugin:dialog|${op}`, {
      ...(typeof options === 'string' ? { title: options } : options),
      message: String(message),
    });
  host.dialog = Object.freeze({
    open: (options = {}) => host.invoke('plugin:dialog|open', { options }),
    save: (options = {}) => host.invoke('plugin:dialog|save', { options }),
    message: box('message'),
    ask: box('ask'),
    confirm: box('confirm'),
  });
}
