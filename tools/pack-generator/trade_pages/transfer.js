// The bank transfer: amount, fund password and direction; the answer's
// serial number and the cash after it.
function transfer(direction) {
  var fields = [{ F1107: document.getElementById('amount').value,
                  F135: document.getElementById('password').value, F1108: direction }];
  Zav.call(900, fields, function (ok, rows, message) {
    document.getElementById('password').value = '';
    if (!ok) {
      Zav.status(message);
      return;
    }
    Zav.status('转账成功', true);
    Zav.list(document.getElementById('list'), rows, function (row) {
      var item = Zav.el('div', 'row');
      item.appendChild(Zav.pair('流水号', row.F1106));
      item.appendChild(Zav.pair('资金余额', row.F300));
      return item;
    });
  });
}
document.getElementById('in').onclick = function () { transfer('1'); };
document.getElementById('out').onclick = function () { transfer('2'); };
