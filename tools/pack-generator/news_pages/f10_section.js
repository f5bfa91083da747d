// One section of the security's F10 document, from the information block the
// page's body names ("data-block"): its first line is the section's title,
// the others its lines. The page's height is handed to the hosting view.
(function () {
  'use strict';
  News.applySkin();

  document.addEventListener('DOMContentLoaded', function () {
    var box = document.getElementById('text');
    News.block(document.body.getAttribute('data-block'), function (text) {
      box.textContent = '';
      var lines = text.replace(/\r/g, '').split('\n');
      var title = lines.shift() || '';
      if (!title) box.appendChild(News.text('p', '暂无资料', 'meta'));
      else box.appendChild(News.text('h1', title));
      lines.forEach(function (line) {
        if (line) box.appendChild(News.text('p', line));
      });
      if (title) document.title = title;
      News.fitHeight();
    });
  });
})();
