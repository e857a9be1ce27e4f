// The words of the notice that a settings file could not be read.
const WHAT = {
  '.settings.dat': '設定ファイル',
  '.themes.dat': 'テーマのファイル',
  '.window-state.json': 'ウィンドウの位置と大きさのファイル',
};

export const NOTICE_TITLE = '設定を読み込めませんでした';

/** One paragraph for one file: { file, copy } as the program tells it. */
export function unreadableNoticeText({ file, copy }) {
  const what = WHAT[file] ?? `ファイル ${file}`;
  return `${what}（${file}）を読み込めなかったため、既定の設定を使用しています。元のファイルは次の場所に残してあります: ${copy}`;
}
