// The cancel page: today's orders that can still be cancelled, newest
// first, each with a check box and its own cancel button. The screen's two
// floating buttons call Ret_Query('Checked') (cancel the checked orders)
// and Ret_Query('Checkall') (cancel them all), and its refresh calls
// Ret_Query('Refresh'); any other command is not this page's and does
// nothing. Every cancel asks the user first.
var list = document.getElementById('list');
var orders = [];  // the orders listed: {number, text}

// Whether an order can still be cancelled: the list's cancel flag, or its
// state where a broker sends no flag.
function cancellable(row) {
  if (row.F168 !== undefined) return row.F168 === '1';
  return ['未报', '正报', '已报', '部成'].indexOf(row.F147) >= 0;
}

function describe(row) {
  return (row.F131 || '') + ' ' + (row.F141 || '') + '(' + (row.F140 || '') + ') ' +
         (row.F144 || '') + '股 @' + (Zav.orderPrice(row) || '');
}

function render(row) {
  var item = Zav.row('order', row.F146, [row.F141, row.F140, row.F147],
    [['方向', row.F131, row.F130 === '1' ? 'down' : 'up']].concat(Zav.pricePairs(row), [
      ['数量', row.F144], ['已成交', row.F152], ['时间', Zav.shownTime(row.F143)],
      ['编号', row.F146]]));
  var box = Zav.el('input', 'pick');
  box.type = 'checkbox';
  box.value = row.F146;
  var head = item.querySelector('.head');
  head.insertBefore(box, head.firstChild);
  var actions = Zav.el('div', 'actions');
  var button = Zav.el('button', 'cancel', '撤单');
  button.onclick = function () {
    if (confirm('确定撤销该委托?\n' + describe(row))) cancel([row.F146]);
  };
  actions.appendChild(button);
  item.appendChild(actions);
  return item;
}

function load(note, ok) {
  Zav.call(1156, [], function (done, rows, message) {
    if (!done) {
      Zav.status(message);
      return;
    }
    var open = rows.filter(cancellable).reverse();
    orders = open.map(function (row) { return { number: row.F146, text: describe(row) }; });
    Zav.status(note || '', ok);
    Zav.list(list, open, render, '当前没有可撤销的委托');
  });
}

function cancel(numbers) {
  if (numbers.length === 0) return;
  Zav.call(200, [{ F146: numbers.join(',') }], function (done, rows, message) {
    if (!done) {
      load(message || '撤单失败', false);
      return;
    }
    var refused = rows.filter(function (row) { return row.F1233 && row.F1233 !== '0'; });
    var note = numbers.length === 1 ? '撤单已提交' : '已提交撤单' + (numbers.length - refused.length) + '笔';
    refused.forEach(function (row) { note += '\n' + row.F146 + ': ' + row.F149; });
    load(note, refused.length === 0);
  });
}

function cancelChecked() {
  var numbers = [];
  document.querySelectorAll('input.pick').forEach(function (box) {
    if (box.checked) numbers.push(box.value);
  });
  if (numbers.length === 0) {
    alert('请先勾选要撤销的委托');
    return;
  }
  if (confirm('确定撤销选中的' + numbers.length + '笔委托?')) cancel(numbers);
}

function cancelAll() {
  if (orders.length === 0) {
    alert('当前没有可撤销的委托');
    return;
  }
  var text = '确定撤销全部' + orders.length + '笔委托?';
  orders.slice(0, 5).forEach(function (o) { text += '\n' + o.text; });
  if (orders.length > 5) text += '\n……';
  if (confirm(text)) cancel(orders.map(function (o) { return o.number; }));
}

function Ret_Query(what) {
  if (what === 'Refresh') load();
  else if (what === 'Checked') cancelChecked();
  else if (what === 'Checkall') cancelAll();
}

load();
