// New-share subscription: today's issues with what the account may still
// subscribe of each, a quantity field and a subscribe button that asks
// first. The quota of each market heads the page.
var kUnit = 500;
var kMarkets = { '1': '沪市', '0': '深市' };

function render(row) {
  var item = Zav.row('code', row.F140, [row.F141, row.F140, kMarkets[row.F125] || ''], [
    ['发行价', row.F145], ['申购上限', row.F1266], ['可申购', row.F201],
    ['中签公布', Zav.shownDate(row.F1270)]]);
  var actions = Zav.el('div', 'actions');
  var most = parseInt(row.F201, 10) || 0;
  var quantity = Zav.el('input', 'quantity');
  quantity.type = 'number';
  quantity.min = kUnit;
  quantity.step = kUnit;
  quantity.value = most;
  var button = Zav.el('button', 'subscribe', most > 0 ? '申购' : '不可申购');
  button.disabled = most <= 0;
  button.onclick = function () {
    var n = parseInt(quantity.value, 10);
    if (!(n > 0) || n % kUnit !== 0 || n > most) {
      alert('申购数量须为' + kUnit + '股的整数倍,且不超过' + most + '股');
      return;
    }
    if (confirm('确定申购 ' + row.F141 + '(' + row.F140 + ') ' + n + '股,发行价 ' + row.F145 + '?'))
      subscribe(row.F140, n);
  };
  actions.appendChild(quantity);
  actions.appendChild(button);
  item.appendChild(actions);
  return item;
}

function showQuota(rows) {
  var quota = {};
  rows.forEach(function (row) { quota[row.F125] = row.F1265; });
  var text = [];
  Object.keys(kMarkets).forEach(function (m) {
    if (quota[m] !== undefined) text.push(kMarkets[m] + '额度 ' + quota[m] + '股');
  });
  document.getElementById('quota').textContent = text.join('  ');
}

function load(note, ok) {
  Zav.call(1132, [], function (done, rows, message) {
    if (!done) {
      Zav.status(message);
      return;
    }
    Zav.status(note || '', ok);
    showQuota(rows);
    Zav.list(document.getElementById('list'), rows, render, '今日无新股申购');
  });
}

function subscribe(code, quantity) {
  Zav.call(1134, [{ F140: code, F144: String(quantity) }], function (ok, rows, message) {
    if (!ok) {
      load(message, false);
      return;
    }
    load('申购成功,申购编号 ' + (rows.length ? rows[0].F146 : ''), true);
  });
}

// The results page keeps the skin.
document.getElementById('results').href = 'xgzqcx.html' + location.search;
load();
