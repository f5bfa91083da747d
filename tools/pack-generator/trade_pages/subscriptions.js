// Subscriptions of a date range and their ballot results, newest first
// (the last 30 days at first): the allotment numbers given and the shares
// won once the results are out.
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-application', row.F146);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F141));
  head.appendChild(Zav.el('span', 'code', row.F140));
  head.appendChild(Zav.el('span', 'tag', row.F147));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('申购日', Zav.shownDate(row.F142)));
  pairs.appendChild(Zav.pair('申购数量', row.F144));
  pairs.appendChild(Zav.pair('发行价', row.F145));
  pairs.appendChild(Zav.pair('起始配号', row.F1267));
  pairs.appendChild(Zav.pair('配号数', row.F1268));
  pairs.appendChild(Zav.pair('中签数量', row.F1269, parseInt(row.F1269, 10) > 0 ? 'up' : ''));
  pairs.appendChild(Zav.pair('公布日', Zav.shownDate(row.F1270)));
  item.appendChild(pairs);
  return item;
}

Zav.range(30, function (from, to) {
  Zav.call(1136, [{ F126: from, F127: to }], function (ok, rows, message) {
    if (!ok) {
      Zav.status(message);
      return;
    }
    Zav.list(document.getElementById('list'), rows, render, '该期间无申购记录');
  });
});
