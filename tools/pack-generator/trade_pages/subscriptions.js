// Subscriptions of a date range and their ballot results, newest first
// (the last 30 days at first): the allotment numbers given and the shares
// won once the results are out.
function render(row) {
  return Zav.row('application', row.F146, [row.F141, row.F140, row.F147], [
    ['申购日', Zav.shownDate(row.F142)], ['申购数量', row.F144], ['发行价', row.F145],
    ['起始配号', row.F1267], ['配号数', row.F1268],
    ['中签数量', row.F1269, parseInt(row.F1269, 10) > 0 ? 'up' : ''],
    ['公布日', Zav.shownDate(row.F1270)]]);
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
