// The announcements of the stock page's security, from its information block
// "GSGG" (<notices><notice n date title/>…</notices>); a tapped one opens its
// text in the client's web stock-detail page.
(function () {
  'use strict';
  News.applySkin();
  var colour = News.param('color') || 'white';

  function dateText(yyyymmdd) {
    return yyyymmdd.slice(0, 4) + '-' + yyyymmdd.slice(4, 6) + '-' + yyyymmdd.slice(6, 8);
  }

  function show(text) {
    var list = document.getElementById('notices');
    list.textContent = '';
    var xml = new DOMParser().parseFromString(text, 'application/xml');
    var notices = xml.getElementsByTagName('notice');
    if (notices.length === 0) list.appendChild(News.text('li', '暂无公告', 'meta'));
    Array.prototype.forEach.call(notices, function (notice) {
      var n = notice.getAttribute('n');
      var title = notice.getAttribute('title');
      var row = document.createElement('li');
      var link = News.text('a', title, 'title');
      link.href = '#';
      link.setAttribute('data-n', n);
      link.addEventListener('click', function (event) {
        event.preventDefault();
        News.detail('ggzx/notice_text.html?n=' + encodeURIComponent(n) + '&color=' + colour,
                    title);
      });
      row.appendChild(link);
      row.appendChild(News.text('div', dateText(notice.getAttribute('date') || ''), 'time'));
      list.appendChild(row);
    });
    document.title = '公告';
    News.fitHeight();
  }

  document.addEventListener('DOMContentLoaded', function () {
    News.block('GSGG', show);
  });
})();
