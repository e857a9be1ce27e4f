// Which session's events this page takes. The page listens before it starts
// its session, so the shell's first output is kept; until `init_pty` has
// answered with the session's number, events wait here. Events of any other
// session (one this start replaced) are dropped. No DOM.

export const createSessionState = () => ({ session: null, known: false, early: [], earlyExits: [] });

/** A `terminal-data` payload: the texts to write now (oldest first). */
export function dataArrived(state, payload) {
  if (!payload || typeof payload.data !== 'string') return [];
  if (!state.known) {
    state.early.push(payload);
    return [];
  }
  return payload.session === state.session ? [payload.data] : [];
}

/** A `terminal-exit` payload: whether it ends this page's session. */
export function exitArrived(state, payload) {
  const session = payload?.session;
  if (!state.known) {
    state.earlyExits.push(session);
    return false;
  }
  return state.session !== null && session === state.session;
}

/** `init_pty` answered with `session`: the texts that came first, and whether it already ended. */
export function sessionStarted(state, session) {
  state.session = session;
  state.known = true;
  const texts = state.early.filter((p) => p.session === session).map((p) => p.data);
  const ended = state.earlyExits.includes(session);
  state.early = [];
  state.earlyExits = [];
  return { texts, ended };
}

/** `init_pty` failed: no event is this page's. */
export function sessionFailed(state) {
  state.session = null;
  state.known = true;
  state.early = [];
  state.earlyExits = [];
}
