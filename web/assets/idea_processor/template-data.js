// The four story structures: the group, its items (title, hint, top-left
// offset from the template's origin) and the arrows between items, by index.
// No page here: the table is read by templates.js and by the tests.

const ring = (k, n = 12) => {
  const t = (k * 2 * Math.PI) / n - Math.PI / 2;
  return [450 + 380 * Math.cos(t), 350 + 280 * Math.sin(t)];
};
const chain = (n) => Array.from({ length: n - 1 }, (_, i) => [i, i + 1]);

const HERO = [
  ['1. 日常の世界', '主人公の日常'],
  ['2. 冒険への誘い', '事件の発生'],
  ['3. 冒険の拒絶', 'ためらい'],
  ['4. 賢者との出会い', '導き手'],
  ['5. 第一関門突破', '決意'],
  ['6. 試練、仲間、敵', '新しい世界'],
  ['7. 最も危険な場所', '核心へ'],
  ['8. 最大の試練', '死と再生'],
  ['9. 報酬', '手に入れたもの'],
  ['10. 帰路', '日常への帰還路'],
  ['11. 復活', '最後の戦い'],
  ['12. 帰還', '変化した日常'],
];

const BEATS = [
  ['1. オープニング', 79, 103],
  ['2. 事件の発生', 303, 146],
  ['3. 決意', 510, 107],
  ['4. 新しい世界', 711, 68],
  ['5. 挫折', 902, 156],
  ['6. 絶望', 798, 338],
  ['7. 転機', 537, 278],
  ['8. 反撃', 284, 291],
  ['9. クライマックス', 87, 393],
  ['10. 最後の障害', 237, 518],
  ['11. 決着', 505, 472],
  ['12. エンディング', 815, 494],
];

export const TEMPLATES = {
  greimas: {
    label: 'Template created: Greimas',
    title: '行為者モデル',
    offset: [110, 100],
    size: [650, 350],
    items: [
      ['主体', '主人公', 400, 320],
      ['対象', '主人公の目的', 400, 170],
      ['送り手', '依頼人など', 170, 170],
      ['受け手', '利益を得る存在', 630, 170],
      ['援助者', '仲間や道具', 170, 320],
      ['敵対者', '妨害する者', 630, 320],
    ].map(([title, placeholder, x, y]) => ({ title, placeholder, x, y })),
    links: [[0, 1], [2, 1], [1, 3], [4, 0], [5, 0]],
  },
  'heros-journey': {
    label: "Template created: Hero's Journey",
    title: '英雄の旅 (Hero\'s Journey)',
    offset: [50, 50],
    size: [900, 700],
    items: HERO.map(([title, placeholder], k) => {
      const [x, y] = ring(k);
      return { title, placeholder, x, y };
    }),
    links: [...chain(12), [11, 0]],
  },
  'beat-sheet': {
    label: 'Template created: Beat Sheet',
    title: 'エッセンシャル・ビートシート',
    offset: [50, 50],
    size: [1050, 550],
    items: BEATS.map(([title, x, y]) => ({ title, placeholder: '', x, y })),
    links: chain(12),
  },
  'three-act-structure': {
    label: 'Template created: Three-Act Structure',
    title: '三幕構成',
    offset: [100, 100],
    size: [800, 250],
    items: ['第一幕：発端', '第二幕：葛藤', '第三幕：結末'].map((title, k) => ({ title, placeholder: '', x: 150 + 250 * k, y: 150 })),
    links: chain(3),
  },
};

/** The template's origin: the view centre moved up and left by (400, 300). */
export const templateOrigin = (view, width, height) => ({
  x: (width / 2 - view.x) / view.scale - 400,
  y: (height / 2 - view.y) / view.scale - 300,
});
