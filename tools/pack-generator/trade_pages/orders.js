// Today's orders, newest first, with their state and what has filled.
function render(row) {
  return Zav.row('order', row.F146, [row.F141, row.F140, row.F147],
    [['方向', row.F131, row.F130 === '1' ? 'down' : 'up']].concat(Zav.pricePairs(row), [
      ['数量', row.F144], ['已成交', row.F152], ['均价', row.F153],
      ['时间', Zav.shownTime(row.F143)]]));
}

Zav.call(1156, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  Zav.list(document.getElementById('list'), rows.reverse(), render, '今日无委托');
});
