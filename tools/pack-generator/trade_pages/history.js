// Orders of a date range, newest first (the last 30 days at first).
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-order', row.F146);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F141));
  head.appendChild(Zav.el('span', 'code', row.F140));
  head.appendChild(Zav.el('span', 'tag', row.F147));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('日期', Zav.shownDate(row.F142)));
  pairs.appendChild(Zav.pair('方向', row.F131, row.F130 === '1' ? 'down' : 'up'));
  pairs.appendChild(Zav.pair('价格', row.F145));
  pairs.appendChild(Zav.pair('数量', row.F144));
  pairs.appendChild(Zav.pair('已成交', row.F152));
  pairs.appendChild(Zav.pair('均价', row.F153));
  item.appendChild(pairs);
  return item;
}

Zav.range(30, function (from, to) {
  Zav.call(1156, [{ F126: from, F127: to }], function (ok, rows, message) {
    if (!ok) {
      Zav.status(message);
      return;
    }
    Zav.list(document.getElementById('list'), rows.reverse(), render, '该期间无委托');
  });
});
