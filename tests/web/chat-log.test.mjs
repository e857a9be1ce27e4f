// Chat log files: the ChatLog written byte for byte, the four shapes read
// back, Send to Editor's text, and the main editor's Gemini import.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { buildChatLog, chatLogText, editorText, loadErrorToast, readChatLog, readChatLogMessages, readMessageList } from '../../web/assets/ai_chat/chat-log.js';
import { geminiLogText, importTitle, parseGeminiLog } from '../../web/assets/main/gemini-import.js';

const u = (content) => ({ role: 'user', content });
const a = (content) => ({ role: 'assistant', content });

test('the ChatLog is written with two-space indent, keys in order, non-ASCII as it is', () => {
  const text = chatLogText([u('こんにちは'), a('**やあ**'), { role: 'system', content: 's' }], 1700000000000);
  assert.equal(
    text,
    `{
  "name": "AI",
  "createdAt": 1700000000000,
  "messages": [
    {
      "currentlySelected": 0,
      "versions": [
        {
          "role": "user",
          "type": "singleStep",
          "content": [
            {
              "type": "text",
              "text": "こんにちは"
            }
          ]
        }
      ]
    },
    {
      "currentlySelected": 0,
      "versions": [
        {
          "role": "assistant",
          "type": "multiStep",
          "steps": [
            {
              "type": "contentBlock",
              "content": [
                {
                  "type": "text",
                  "text": "**やあ**"
                }
              ]
            }
          ]
        }
      ]
    },
    {
      "currentlySelected": 0,
      "versions": [
        {
          "role": "user",
          "type": "singleStep",
          "content": [
            {
              "type": "text",
              "text": "s"
            }
          ]
        }
      ]
    }
  ]
}`,
  );
  assert.equal(chatLogText([], 1), '{\n  "name": "AI",\n  "createdAt": 1,\n  "messages": []\n}');
});

test('a written ChatLog reads back as the same conversation', () => {
  const list = [u('一'), a('二'), u('三')];
  assert.deepEqual(readChatLog(JSON.parse(chatLogText(list))), { format: 'Calvenor (Verdigris)', messages: list });
});

test('the four shapes, tried in order', () => {
  const cases = [
    {
      name: 'Gemini export: thoughts and empty chunks left out, text untrimmed',
      data: { chunkedPrompt: { chunks: [{ role: 'user', text: ' 質問 ' }, { role: 'model', text: '考え中', isThought: true }, { role: 'model', text: '' }, { role: 'model', text: '答え\n' }] } },
      format: 'Gemini',
      messages: [u(' 質問 '), a('答え\n')],
    },
    { name: 'Gemini export of thoughts only', data: { chunkedPrompt: { chunks: [{ role: 'model', text: 'x', isThought: true }] } }, format: 'Gemini', messages: [] },
    {
      name: 'ChatLog: the selected version, roles model and AI as assistant, text trimmed',
      data: {
        messages: [
          { currentlySelected: 1, versions: [{ role: 'user', type: 'singleStep', content: [{ type: 'text', text: '古い' }] }, { role: 'user', type: 'singleStep', content: [{ type: 'text', text: ' 新しい ' }] }] },
          { versions: [{ role: 'model', type: 'multiStep', steps: [{ type: 'toolCall' }, { type: 'contentBlock', content: [{ type: 'text', text: 'm' }] }] }] },
          { versions: [{ role: 'AI', type: 'multiStep', steps: [{ type: 'contentBlock', content: [{ type: 'text', text: 'ai' }] }] }] },
          { versions: [{ role: 'system', type: 'singleStep', content: [{ type: 'text', text: 'sys' }] }] },
          { versions: [{ role: 'user', type: 'singleStep', content: [{ type: 'text', text: '   ' }] }] },
          { currentlySelected: 3, versions: [{ role: 'user', type: 'singleStep', content: [{ type: 'text', text: 'gone' }] }] },
          { versions: [{ role: 'user', type: 'singleStep', content: [{ type: 'text', text: '' }] }] },
          { versions: [{ role: 'user', type: 'other', content: [{ type: 'text', text: 'other type' }] }] },
        ],
      },
      format: 'Calvenor (Verdigris)',
      messages: [u('新しい'), a('m'), a('ai'), { role: 'system', content: 'sys' }, u('')],
    },
    {
      name: 'a first entry without versions: LM Studio',
      data: { messages: [{ role: 'user', content: 'q', versions: undefined }, { role: 'assistant', content: [{ type: 'text', text: 'parts' }] }, { role: '', content: 'x' }, { role: 'user', content: '' }, 'junk'] },
      format: 'LM Studio (Object)',
      messages: [u('q'), a('[{"type":"text","text":"parts"}]')],
    },
    { name: 'an empty messages list: LM Studio with nothing', data: { messages: [] }, format: 'LM Studio (Object)', messages: [] },
    { name: 'a plain list, content untrimmed', data: [{ role: 'user', content: ' q ' }, { role: 'tool', content: 7 }, null], format: 'Generic Array', messages: [u(' q '), { role: 'tool', content: '7' }] },
  ];
  for (const c of cases) assert.deepEqual(readChatLog(c.data), { format: c.format, messages: c.messages }, c.name);
});

test('logs that fit no shape, and their toast', () => {
  for (const data of [{}, { messages: 'x' }, 'text', 3, null]) assert.throws(() => readChatLog(data), /^Error: Unknown log format$/);
  assert.throws(() => readChatLog({ chunkedPrompt: { chunks: 'x' } }), TypeError);
  assert.equal(loadErrorToast(new Error('Unknown log format')), 'Load Error: Error: Unknown log format...');
  assert.equal(loadErrorToast(new Error('Log parsed but no messages found.')), 'Load Error: Error: Log parsed but no messa...');
  assert.deepEqual(readChatLogMessages({ messages: 'x' }), []);
  assert.deepEqual(readMessageList([]), []);
  assert.equal(buildChatLog([]).name, 'AI');
});

test("Send to Editor's text uses the display names; other roles take the AI's", () => {
  assert.equal(editorText([u('A'), a('B')], { userName: 'User', aiName: 'AI' }), '■ User\n\nA\n\n---\n\n■ AI\n\nB');
  assert.equal(editorText([u('問'), { role: 'system', content: 's' }], { userName: '私', aiName: 'アイ' }), '■ 私\n\n問\n\n---\n\n■ アイ\n\ns');
});

test("the main editor's Gemini import", () => {
  const text = JSON.stringify({ chunkedPrompt: { chunks: [{ role: 'user', text: '  問い  ' }, { role: 'model', text: 'x', isThought: true }, { role: 'model', text: '答え' }, { role: 'other', text: 'o' }] } });
  assert.equal(geminiLogText(parseGeminiLog(text)), '■ User\n\n問い\n\n---\n\n■ AI\n\n答え\n\n---\n\n■ User\n\no');
  assert.equal(geminiLogText(parseGeminiLog('{"chunkedPrompt":{"chunks":[{"role":"model","text":"t","isThought":true}]}}')), '');
  for (const bad of ['{}', '{"chunkedPrompt":{"chunks":{}}}', '[]', 'null']) assert.throws(() => parseGeminiLog(bad), /^Error: Unsupported Gemini log format\.$/, bad);
  assert.throws(() => parseGeminiLog('not json'), SyntaxError);
  for (const [path, title] of [['C:\\logs\\export', 'export.txt'], ['/home/u/chat.json', 'chat.json.txt'], ['a/b\\c.json', 'c.json.txt']]) assert.equal(importTitle(path), title);
});
