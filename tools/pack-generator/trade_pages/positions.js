// The account's funds at the top and its positions below, each with buy and
// sell buttons that open the client's order screen for the security.
function render(row) {
  var item = Zav.row('code', row.F140, [row.F141, row.F140], [
    ['持仓', row.F200], ['可用', row.F201], ['成本', row.F202], ['现价', row.F949],
    ['市值', row.F205], ['盈亏', row.F204, Zav.sign(row.F204)]]);
  var actions = Zav.el('div', 'actions');
  var buy = Zav.el('button', 'buy', '买入');
  buy.onclick = function () { Zav.menu('CCMR', row.F140); };
  var sell = Zav.el('button', 'sell', '卖出');
  sell.onclick = function () { Zav.menu('CCMC', row.F140); };
  actions.appendChild(buy);
  actions.appendChild(sell);
  item.appendChild(actions);
  return item;
}

Zav.call(1114, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  Zav.list(document.getElementById('list'), rows, render, '无持仓');
});

Zav.call(104, [], function (ok, rows, message) {
  var summary = document.getElementById('summary');
  if (!ok || rows.length === 0) {
    if (!ok) Zav.status(message);
    return;
  }
  var f = rows[0];
  summary.appendChild(Zav.pair('总资产', f.F310));
  summary.appendChild(Zav.pair('市值', f.F205));
  summary.appendChild(Zav.pair('可用', f.F301));
  summary.appendChild(Zav.pair('盈亏', f.F204, Zav.sign(f.F204)));
});
