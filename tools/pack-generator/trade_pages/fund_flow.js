// The cash account's movements of a date range, newest first (the last 30
// days at first): fills, bank transfers and the balance after each.
function render(row) {
  var pairs = [['发生金额', row.F1168, Zav.sign(row.F1168)], ['资金余额', row.F300]];
  if (row.F140) pairs.push(['数量', row.F144], ['价格', row.F145]);
  return Zav.row('serial', row.F146,
                 [row.F131, row.F140 ? row.F141 + ' ' + row.F140 : '',
                  Zav.shownDate(row.F142) + ' ' + Zav.shownTime(row.F143)], pairs);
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
