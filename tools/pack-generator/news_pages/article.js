// One article from "ZX:NewsArticle". The client's article page calls
// changeFontSize(1) for normal and changeFontSize(2) for large text.
function changeFontSize(size) {
  'use strict';
  document.body.style.fontSize = size === 2 ? '19px' : '15px';
}

(function () {
  'use strict';
  News.applySkin();

  function show(code, data) {
    if (code !== 0) {
      document.getElementById('body').appendChild(News.text('p', data, 'error'));
      return;
    }
    var article = JSON.parse(data);
    document.getElementById('title').textContent = article.title;
    document.title = article.title;
    document.getElementById('time').textContent = article.time + '  ' + article.name + ' ' +
        article.code;
    News.paragraphs(document.getElementById('body'), article.body);
  }

  document.addEventListener('DOMContentLoaded', function () {
    News.service('ZX:NewsArticle', {id: News.param('id')}, show);
  });
})();
