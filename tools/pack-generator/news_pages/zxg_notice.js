// The announcements of the self-selected stocks: the list from the client,
// then "ZX:NoticeList", newest first; a tapped security opens its stock
// page, whose notice tab shows the texts.
(function () {
  'use strict';
  News.applySkin();

  function dateText(yyyymmdd) {
    return yyyymmdd.slice(0, 4) + '-' + yyyymmdd.slice(4, 6) + '-' + yyyymmdd.slice(6, 8);
  }

  function show(code, data) {
    var list = document.getElementById('notices');
    list.textContent = '';
    if (code !== 0) {
      list.appendChild(News.text('li', data, 'error'));
      return;
    }
    var items = JSON.parse(data).Items;
    if (items.length === 0) list.appendChild(News.text('li', '暂无公告', 'meta'));
    items.forEach(function (item) {
      var row = document.createElement('li');
      row.appendChild(News.text('div', item.title, 'title'));
      var meta = News.text('div', dateText(item.date) + ' ', 'time');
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
  }

  document.addEventListener('DOMContentLoaded', function () {
    News.selfSelected(function (list) {
      var codes = list.map(function (entry) {
        return entry.setcode + ':' + entry.stockcode;
      }).join(',');
      News.service('ZX:NoticeList', {codes: codes}, show);
    });
  });
})();
