// The command line as matched against the program's declaration:
// {args: {filePath: {value, occurrences}}, subcommand: null}.
import { invoke } from './host.js';

export const getMatches = () => invoke('plugin:cli|cli_matches', {});
