// One article from "ZX:NewsArticle".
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
