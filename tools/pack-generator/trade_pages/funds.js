// The account's funds.
Zav.call(104, [], function (ok, rows, message) {
  if (!ok) {
    Zav.status(message);
    return;
  }
  var summary = document.getElementById('summary');
  rows.forEach(function (f) {
    summary.appendChild(Zav.pair('资金余额', f.F300));
    summary.appendChild(Zav.pair('可用资金', f.F301));
    summary.appendChild(Zav.pair('可取资金', f.F302));
    summary.appendChild(Zav.pair('冻结资金', f.F161));
    summary.appendChild(Zav.pair('证券市值', f.F205));
    summary.appendChild(Zav.pair('总资产', f.F310));
  });
});
