// Orders of a date range, newest first (the last 30 days at first).
function render(row) {
  return Zav.row('order', row.F146, [row.F141, row.F140, row.F147],
    [['日期', Zav.shownDate(row.F142)], ['方向', row.F131, row.F130 === '1' ? 'down' : 'up']]
      .concat(Zav.pricePairs(row), [['数量', row.F144], ['已成交', row.F152], ['均价', row.F153]]));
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
