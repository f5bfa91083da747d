// One announcement of the security, by its number in the address ("n"),
// from the information block "GSGG<n>": its first line is the title.
(function () {
  'use strict';
  News.applySkin();

  document.addEventListener('DOMContentLoaded', function () {
    var n = News.param('n');
    if (!/^[0-9]{1,3}$/.test(n)) {
      document.getElementById('text').textContent = '没有这篇公告';
      return;
    }
    News.block('GSGG' + n, function (text) {
      var box = document.getElementById('text');
      box.textContent = '';
      var lines = text.replace(/\r/g, '').split('\n');
      box.appendChild(News.text('h1', lines.shift() || ''));
      lines.forEach(function (line) {
        if (line) box.appendChild(News.text('p', line));
      });
      document.title = box.firstChild.textContent;
    });
  });
})();
