// The benchmarks' Japanese Markdown novel: the same text for the same size
// on every run, a heading every six lines.
export function novel(bytes) {
  const para = [
    '# 第{n}章　遠い灯',
    '',
    '　朝の光が窓から差し込んでいた。彼女は静かに本を閉じ、冷めかけた茶をひと口飲んだ。',
    '「まだ、行かなくていいの？」と、背後から声がした。振り返ると、弟が戸口に立っていた。',
    '　街はゆっくりと目を覚まし、遠くで路面電車の鐘が鳴った。――今日こそは、と彼女は思った。',
    '',
  ];
  const out = [];
  let size = 0;
  for (let n = 1; size < bytes; n++) {
    const chunk = para.join('\n').replace('{n}', String(n)) + '\n';
    out.push(chunk);
    size += Buffer.byteLength(chunk);
  }
  return out.join('');
}
