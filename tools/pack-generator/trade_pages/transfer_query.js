// The bank transfers of the last 30 days, newest first, from the cash
// account's movements (business types 3 in and 4 out).
function render(row) {
  return Zav.row('serial', row.F146,
                 [row.F131, '', Zav.shownDate(row.F142) + ' ' + Zav.shownTime(row.F143)],
                 [['金额', row.F1168, Zav.sign(row.F1168)], ['资金余额', row.F300],
                  ['流水号', row.F146]]);
}

Zav.call(1120, [{ F126: Zav.dayText(Zav.daysAgo(30)), F127: Zav.dayText(Zav.today()) }],
         function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  var transfers = rows.filter(function (row) { return row.F130 === '3' || row.F130 === '4'; });
  Zav.list(document.getElementById('list'), transfers, render, '近30日无转账记录');
});
