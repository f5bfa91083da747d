// One section of the security's F10 document, from the information block the
// page's body names ("data-block"): its first line is the section's title,
// the others its content. A line "label：value" is a field of the profile,
// shown as a row of label and value; lines of tab-separated cells are a
// table, its first line the columns' titles; any other line a paragraph.
// The page's height is handed to the hosting view.
(function () {
  'use strict';
  News.applySkin();

  var FIELD = /^([^：\t]{1,8})：(.+)$/;

  function fieldRow(label, value) {
    var row = document.createElement('tr');
    row.appendChild(News.text('th', label));
    row.appendChild(News.text('td', value));
    return row;
  }

  function tableRow(cells, head) {
    var row = document.createElement('tr');
    cells.forEach(function (cell) {
      row.appendChild(News.text(head ? 'th' : 'td', cell));
    });
    return row;
  }

  function show(box, lines) {
    var fields = null;
    var table = null;
    lines.forEach(function (line) {
      if (!line) return;
      if (line.indexOf('\t') >= 0) {
        fields = null;
        if (!table) {
          table = document.createElement('table');
          table.className = 'figures';
          box.appendChild(table);
          table.appendChild(tableRow(line.split('\t'), true));
        } else {
          table.appendChild(tableRow(line.split('\t'), false));
        }
        return;
      }
      table = null;
      var field = FIELD.exec(line);
      if (field) {
        if (!fields) {
          fields = document.createElement('table');
          fields.className = 'fields';
          box.appendChild(fields);
        }
        fields.appendChild(fieldRow(field[1], field[2]));
        return;
      }
      fields = null;
      box.appendChild(News.text('p', line));
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    var box = document.getElementById('text');
    News.block(document.body.getAttribute('data-block'), function (text) {
      box.textContent = '';
      var lines = text.replace(/\r/g, '').split('\n');
      var title = lines.shift() || '';
      if (!title) box.appendChild(News.text('p', '暂无资料', 'meta'));
      else box.appendChild(News.text('h1', title));
      show(box, lines);
      if (title) document.title = title;
      News.fitHeight();
    });
  });
})();
