// A news column: its articles ten at a time from "ZX:NewsList"; a tapped
// article opens in the client's article page, the security beside it in its stock
// page.
(function () {
  'use strict';
  News.applySkin();
  var column = News.param('column') || 'yw';
  var page = 0;

  function show(code, data) {
    var list = document.getElementById('items');
    if (code !== 0) {
      list.appendChild(News.text('li', data, 'error'));
      return;
    }
    var answer = JSON.parse(data);
    answer.Items.forEach(function (item) {
      var row = document.createElement('li');
      var link = News.text('a', item.title, 'title');
      link.href = '#';
      link.setAttribute('data-id', item.id);
      link.addEventListener('click', function (event) {
        event.preventDefault();
        // The article opens in the client's detail page, which shares and
        // collects it under its own address.
        News.open('zavOpenUrl', {OpenName: item.title,
                                 OpenUrl: 'article.html?id=' + encodeURIComponent(item.id),
                                 OpenParam: {UrlType: 'Relative'},
                                 ShareInfo: {Title: item.title, Abstract: item.abstract,
                                             Time: item.time, ShareUrl: ''}});
      });
      row.appendChild(link);
      row.appendChild(News.text('div', item.abstract, 'abstract'));
      var meta = News.text('div', item.time + ' ', 'time');
      var quote = News.text('a', item.name + ' ' + item.code, 'quote');
      quote.href = '#';
      quote.addEventListener('click', function (event) {
        event.preventDefault();
        News.open('zavOpenNativeModule', {OpenID: 'HQGG', OpenParam: {
          ZQCODE: item.code, ZQSETCODE: item.setcode, ZQNAME: item.name}});
      });
      meta.appendChild(quote);
      row.appendChild(meta);
      list.appendChild(row);
    });
    document.getElementById('more').style.display = answer.Items.length ? 'block' : 'none';
    // The column's name once its articles show.
    document.title = answer.Column;
  }

  function load() {
    page += 1;
    News.service('ZX:NewsList', {column: column, page: String(page)}, show);
  }

  document.addEventListener('DOMContentLoaded', function () {
    document.getElementById('more').addEventListener('click', function (event) {
      event.preventDefault();
      load();
    });
    load();
  });
})();
