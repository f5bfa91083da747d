// Today's fills, newest first.
function render(row) {
  return Zav.row('fill', row.F155, [row.F141, row.F140, Zav.shownTime(row.F143)], [
    ['方向', row.F131, row.F130 === '1' ? 'down' : 'up'], ['成交价', row.F153],
    ['数量', row.F152], ['金额', row.F154], ['委托编号', row.F146]]);
}

Zav.call(1116, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  Zav.list(document.getElementById('list'), rows.reverse(), render, '今日无成交');
});
