.pragma library

// The program's keyboard shortcuts: the main form makes one shortcut of each, the settings page
// lists them. `action` is what the main form runs.
var list = [
    { sequence: "Ctrl+F", action: "search", text: "Поиск" },
    { sequence: "Ctrl+S", action: "save", text: "Сохранить спецификацию" },
    { sequence: "Ctrl+Shift+S", action: "saveAs", text: "Сохранить как…" },
    { sequence: "Ctrl+I", action: "import", text: "Импорт в спецификацию" },
    { sequence: "Ctrl+P", action: "quote", text: "Коммерческое предложение" },
    { sequence: "Ctrl+E", action: "workbook", text: "Сохранить в формате XLS" },
];

// The keys every screen answers, for the same list.
var moves = [
    { sequence: "Tab, Shift+Tab", text: "следующий и предыдущий элемент" },
    { sequence: "Enter, Пробел", text: "нажать кнопку, отметить, открыть строку" },
    { sequence: "Стрелки", text: "строки списков и таблиц" },
    { sequence: "Esc", text: "закрыть панель или окно" },
];
