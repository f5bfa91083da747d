// Today's fills, newest first.
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-fill', row.F155);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F141));
  head.appendChild(Zav.el('span', 'code', row.F140));
  head.appendChild(Zav.el('span', 'tag', Zav.shownTime(row.F143)));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('方向', row.F131, row.F130 === '1' ? 'down' : 'up'));
  pairs.appendChild(Zav.pair('成交价', row.F153));
  pairs.appendChild(Zav.pair('数量', row.F152));
  pairs.appendChild(Zav.pair('金额', row.F154));
  pairs.appendChild(Zav.pair('委托编号', row.F146));
  item.appendChild(pairs);
  return item;
}

Zav.call(1116, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  Zav.list(document.getElementById('list'), rows.reverse(), render, '今日无成交');
});
