// Page member of the command-line facility: host.cli.
(host) => {
  host.cli = Object.freeze({ getMatches: () => host.invoke('plugin:cli|cli_matches', {}) });
}
