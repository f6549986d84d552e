// The texts the host draws itself (box buttons, file dialogs, the calendar, the preview, the
// tabs, the status of a print), one row per text: English, Simplified and Traditional Chinese.
// The session's language chooses the column; "{0}" stands for what the text names.
const rows = {
  ok: ['OK', '确定', '確定'],
  cancel: ['Cancel', '取消', '取消'],
  yes: ['&Yes', '是(&Y)', '是(&Y)'],
  no: ['&No', '否(&N)', '否(&N)'],
  close: ['Close', '关闭', '關閉'],
  closeForm: ['Close {0}', '关闭 {0}', '關閉 {0}'],
  date: ['Date', '日期', '日期'],
  today: ['Today: {0}', '今天：{0}', '今天：{0}'],
  todayButton: ['&Today', '今天(&T)', '今天(&T)'],
  previousMonth: ['Previous month', '上个月', '上個月'],
  nextMonth: ['Next month', '下个月', '下個月'],
  calendarNote: ['Arrow keys move the day, Page Up and Page Down the month; Enter chooses it.',
    '方向键选日，PageUp/PageDown 换月，回车确定。', '方向鍵選日，PageUp/PageDown 換月，Enter 確定。'],
  open: ['&Open', '打开(&O)', '開啟(&O)'],
  save: ['&Save', '保存(&S)', '儲存(&S)'],
  saveAs: ['Save As', '另存为', '另存新檔'],
  openTitle: ['Open', '打开', '開啟'],
  lookIn: ['Look in:', '查找范围：', '搜尋位置：'],
  up: ['Up one level', '向上一级', '上一層'],
  fileName: ['File &name:', '文件名(&N)：', '檔案名稱(&N)：'],
  fileType: ['Files of &type:', '文件类型(&T)：', '檔案類型(&T)：'],
  name: ['Name', '名称', '名稱'],
  size: ['Size', '大小', '大小'],
  upload: ['From this computer:', '本机文件：', '本機檔案：'],
  chooseFile: ['Choose a file…', '选择文件…', '選擇檔案…'],
  noFileChosen: ['No file chosen', '未选择文件', '未選擇檔案'],
  openDocument: ['Open {0}', '打开 {0}', '開啟 {0}'],
  download: ['Download', '下载', '下載'],
  printing: ['Printing…', '正在打印…', '正在列印…'],
  menu: ['Menu', '菜单', '功能表'],
  files: ['Files', '文件', '檔案'],
};

// Why ovhost did not do what the page asked, as the server words it (English, its "{0}" the name
// it adds), with the Chinese of each. A text not listed shows as it came.
const serverNotes = [
  ['choose a folder and a file', '请选择文件夹和文件', '請選擇資料夾和檔案'],
  ['choose one file', '只能选择一个文件', '只能選擇一個檔案'],
  ['a date is yyyymmdd', '日期格式为 yyyymmdd', '日期格式為 yyyymmdd'],
  ['not a file name: {0}', '不是有效的文件名：{0}', '不是有效的檔案名稱：{0}'],
  ['not a file in the client folders: {0}', '该文件不在客户端文件夹中：{0}', '該檔案不在用戶端資料夾中：{0}'],
  ['no file {0}', '文件不存在：{0}', '檔案不存在：{0}'],
  ['no open file dialog takes the file', '没有打开的文件对话框可接收该文件', '沒有開啟的檔案對話框可接收該檔案'],
  ['not a folder of the client folders', '不是客户端的文件夹', '不是用戶端的資料夾'],
  ['the file has no usable name', '文件名无法使用', '檔案名稱無法使用'],
  ['no upload folder inside the client folders', '客户端文件夹中没有上传文件夹', '用戶端資料夾中沒有上傳資料夾'],
  ['too many uploads of that name', '同名上传文件过多，请改名后再上传', '同名上傳檔案過多，請改名後再上傳'],
  ['a dialog is open', '请先关闭打开的对话框', '請先關閉開啟的對話框'],
  ['the desktop is closing', '桌面正在关闭', '桌面正在關閉'],
];

const columns = { en: 0, 'zh-CN': 1, 'zh-TW': 2 };
let column = 1;
let language = 'zh-CN';

export function setLanguage(lang) {
  if (!(lang in columns) || lang === language) return false;
  language = lang;
  column = columns[lang];
  document.documentElement.lang = lang;
  return true;
}

export const currentLanguage = () => language;

// The text `key` in the session's language, with its "{0}" replaced by `arg`.
export function text(key, arg) {
  const row = rows[key];
  if (!row) return key;
  return arg === undefined ? row[column] : row[column].replace('{0}', arg);
}

// A note of the server (`note`) in the session's language: a listed text with the name it
// carries, else the note as it came.
export function serverNote(note) {
  for (const row of serverNotes) {
    const [head, tail] = row[0].split('{0}');
    if (tail === undefined ? note === head
      : note.startsWith(head) && note.endsWith(tail) && note.length >= head.length + tail.length) {
      const arg = tail === undefined ? '' : note.slice(head.length, note.length - tail.length);
      return row[column].replace('{0}', arg);
    }
  }
  return note;
}

// A date (a Date) as the session's language writes it.
export function longDate(date) {
  return new Intl.DateTimeFormat(language, { year: 'numeric', month: 'long', day: 'numeric', weekday: 'short' })
    .format(date);
}

export function monthTitle(date) {
  return new Intl.DateTimeFormat(language, { year: 'numeric', month: 'long' }).format(date);
}

// Short day names, Sunday first.
export function weekdayNames() {
  const format = new Intl.DateTimeFormat(language, { weekday: 'narrow' });
  return Array.from({ length: 7 }, (_, i) => format.format(new Date(2023, 0, 1 + i)));
}
