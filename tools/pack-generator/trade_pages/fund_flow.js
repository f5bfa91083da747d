// The cash account's movements of a date range, newest first (the last 30
// days at first): fills, bank transfers and the balance after each.
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-serial', row.F146);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F131));
  if (row.F140) head.appendChild(Zav.el('span', 'code', row.F141 + ' ' + row.F140));
  head.appendChild(Zav.el('span', 'tag', Zav.shownDate(row.F142) + ' ' + Zav.shownTime(row.F143)));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('发生金额', row.F1168, Zav.sign(row.F1168)));
  pairs.appendChild(Zav.pair('资金余额', row.F300));
  if (row.F140) {
    pairs.appendChild(Zav.pair('数量', row.F144));
    pairs.appendChild(Zav.pair('价格', row.F145));
  }
  item.appendChild(pairs);
  return item;
}

Zav.range(30, function (from, to) {
  Zav.call(1120, [{ F126: from, F127: to }], function (ok, rows, message) {
    if (!ok) {
      Zav.status(message);
      return;
    }
    Zav.list(document.getElementById('list'), rows, render, '该期间无资金变动');
  });
});
