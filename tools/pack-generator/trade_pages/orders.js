// Today's orders, newest first, with their state and what has filled.
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-order', row.F146);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F141));
  head.appendChild(Zav.el('span', 'code', row.F140));
  head.appendChild(Zav.el('span', 'tag', row.F147));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('方向', row.F131, row.F130 === '1' ? 'down' : 'up'));
  pairs.appendChild(Zav.pair('价格', row.F145));
  pairs.appendChild(Zav.pair('数量', row.F144));
  pairs.appendChild(Zav.pair('已成交', row.F152));
  pairs.appendChild(Zav.pair('均价', row.F153));
  pairs.appendChild(Zav.pair('时间', Zav.shownTime(row.F143)));
  item.appendChild(pairs);
  return item;
}

Zav.call(1156, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  Zav.list(document.getElementById('list'), rows.reverse(), render, '今日无委托');
});
