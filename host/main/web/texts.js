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
