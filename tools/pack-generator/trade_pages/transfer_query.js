// The bank transfers of the last 30 days, newest first, from the cash
// account's movements (business types 3 in and 4 out).
function render(row) {
  var item = Zav.el('div', 'row');
  item.setAttribute('data-serial', row.F146);
  var head = Zav.el('div', 'head');
  head.appendChild(Zav.el('span', 'name', row.F131));
  head.appendChild(Zav.el('span', 'tag', Zav.shownDate(row.F142) + ' ' + Zav.shownTime(row.F143)));
  item.appendChild(head);
  var pairs = Zav.el('div', 'pairs');
  pairs.appendChild(Zav.pair('金额', row.F1168, Zav.sign(row.F1168)));
  pairs.appendChild(Zav.pair('资金余额', row.F300));
  pairs.appendChild(Zav.pair('流水号', row.F146));
  item.appendChild(pairs);
  return item;
}

Zav.call(1120, [{ F126: Zav.dayText(Zav.daysAgo(30)), F127: Zav.dayText(new Date()) }],
         function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  var transfers = rows.filter(function (row) { return row.F130 === '3' || row.F130 === '4'; });
  Zav.list(document.getElementById('list'), transfers, render, '近30日无转账记录');
});
