// The news of the self-selected stocks: the list from the client, then its
// articles ten at a time from "ZX:NewsList" (column "zxg"); a tapped
// article opens in the client's article page, the security beside it in
// its stock page.
(function () {
  'use strict';
  News.applySkin();
  var codes = '';
  var page = 0;

  function stockLink(item) {
    var quote = News.text('a', item.name + ' ' + item.code, 'quote');
    quote.href = '#';
    quote.addEventListener('click', function (event) {
      event.preventDefault();
      News.open('zavOpenNativeModule', {OpenID: 'HQGG', OpenParam: {
        ZQCODE: item.code, ZQSETCODE: item.setcode, ZQNAME: item.name}});
    });
    return quote;
  }

  function show(code, data) {
    var list = document.getElementById('items');
    if (page === 1) list.textContent = '';
    if (code !== 0) {
      list.appendChild(News.text('li', data, 'error'));
      return;
    }
    var answer = JSON.parse(data);
    if (page === 1 && answer.Items.length === 0)
      list.appendChild(News.text('li', '暂无资讯', 'meta'));
    answer.Items.forEach(function (item) {
      var row = document.createElement('li');
      var link = News.text('a', item.title, 'title');
      link.href = '#';
      link.addEventListener('click', function (event) {
        event.preventDefault();
        News.open('zavOpenUrl', {OpenName: item.title,
                                 OpenUrl: 'article.html?id=' + encodeURIComponent(item.id),
                                 OpenParam: {UrlType: 'Relative'},
                                 ShareInfo: {Title: item.title, Abstract: item.abstract,
                                             Time: item.time, ShareUrl: ''}});
      });
      row.appendChild(link);
      row.appendChild(News.text('div', item.abstract, 'abstract'));
      var meta = News.text('div', item.time + ' ', 'time');
      meta.appendChild(stockLink(item));
      row.appendChild(meta);
      list.appendChild(row);
    });
    document.getElementById('more').style.display = answer.Items.length ? 'block' : 'none';
  }

  function load() {
    page += 1;
    News.service('ZX:NewsList', {column: 'zxg', codes: codes, page: String(page)}, show);
  }

  document.addEventListener('DOMContentLoaded', function () {
    document.getElementById('more').style.display = 'none';
    document.getElementById('more').addEventListener('click', function (event) {
      event.preventDefault();
      load();
    });
    News.selfSelected(function (list) {
      codes = list.map(function (entry) {
        return entry.setcode + ':' + entry.stockcode;
      }).join(',');
      load();
    });
  });
})();
