// The trade pages' link to the client and the small helpers they share.
//
// Zav.call(function, fields, done) sends a trade function through the
// client's script bridge (a "js-frame:" address the client serves and never
// loads); fields is an array of objects whose members are field numbers
// ("F140") with text values. done(ok, rows, message, code) gets the
// answer's rows as objects keyed by field ("F140"), the answer's text and
// its code. The client fills the account, password and session fields
// itself.
//
// Zav.menu(code, name) asks the client for a native trade screen by menu
// code ("CCMR" buys the security named, "CCMC" sells it).
var Zav = (function () {
  'use strict';

  // Pages under the classic trade layer's folder (home/jyhtml, not the web
  // application's home/webApp/app) get a failure flag ("1": failed) where
  // the web application's pages get a success flag ("1": succeeded).
  var classic = location.pathname.indexOf('/webApp/app/') < 0;

  // One address at a time: the engine keeps only the last of several
  // navigations started in one go, so each call waits for the one before
  // to have been handed over. None starts before the page has been read
  // whole: a navigation begun while it is still being read ends the
  // reading (no DOMContentLoaded, no load).
  var queue = [];
  var busy = false;
  var ready = document.readyState !== 'loading';
  function next() {
    if (!ready || busy || queue.length === 0) return;
    busy = true;
    location.href = queue.shift();
    setTimeout(function () {
      busy = false;
      next();
    }, 30);
  }

  function rowsOf(answer) {
    var out = [];
    if (!answer || answer.length < 3 || !answer[1]) return out;
    var names = answer[1];
    for (var i = 3; i < answer.length; ++i) {
      var row = {};
      for (var j = 0; j < names.length; ++j) row[names[j]] = answer[i][j];
      out.push(row);
    }
    return out;
  }

  var seq = 0;
  function call(func, fields, done) {
    var id = ++seq;
    var name = 'zavAnswer' + id;
    window[name] = function (frame, ids, flag, answer) {
      delete window[name];
      var ok = classic ? String(flag) === '0' : String(flag) === '1';
      var head = answer && answer[0] ? answer[0] : ['', ''];
      var message = String(head[1] || '').replace(/<br>/gi, '\n');
      done(ok, ok ? rowsOf(answer) : [], message, head[0]);
    };
    queue.push('js-frame:Get_Ret;;' + id + ';;f' + id + ';;' + func + ';;' +
               encodeURIComponent(JSON.stringify(fields || [])) + ';;' + name + ';;' + func);
    next();
  }

  function menu(code, name) {
    queue.push('js-frame:Get_Ret;;0;;' + encodeURIComponent(name) + ';;' + code + ';;' +
               encodeURIComponent('[]') + ';;zavMenu;;' + code);
    next();
  }

  // An element with a class and a text (never markup: texts come from the
  // server).
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }

  // Fills a list with one item per row made by render(row), or the empty
  // text when there are none.
  function list(container, rows, render, empty) {
    while (container.firstChild) container.removeChild(container.firstChild);
    if (rows.length === 0 && empty) container.appendChild(el('p', 'empty', empty));
    rows.forEach(function (row) { container.appendChild(render(row)); });
  }

  // A label and its value, as the rows show them.
  function pair(label, value, cls) {
    var p = el('span', 'pair' + (cls ? ' ' + cls : ''));
    p.appendChild(el('em', '', label));
    p.appendChild(el('b', '', value === undefined ? '' : value));
    return p;
  }

  // A list row: the data attribute that names it (as data-<name>), a head
  // of name, code and a tag on the right, and label/value pairs, each
  // [label, value, class].
  function row(name, key, head, pairs) {
    var item = el('div', 'row');
    item.setAttribute('data-' + name, key);
    var top = el('div', 'head');
    top.appendChild(el('span', 'name', head[0]));
    if (head[1]) top.appendChild(el('span', 'code', head[1]));
    if (head[2] !== undefined) top.appendChild(el('span', 'tag', head[2]));
    item.appendChild(top);
    var box = el('div', 'pairs');
    pairs.forEach(function (p) { box.appendChild(pair(p[0], p[1], p[2])); });
    item.appendChild(box);
    return item;
  }

  // How an order was priced (its price type, F166), by the names the
  // order form offers. Shanghai and Shenzhen number their market-price
  // types from 1; a Hong Kong (market class 40) type is a limit order.
  var A_SHARE_TYPES = {
    0: '限价委托', 1: '对方最优价格', 2: '本方最优价格', 3: '即时成交剩余撤销',
    4: '五档即成剩撤', 5: '全额成交或撤销', 6: '五档即成转限价'
  };
  var HONG_KONG_TYPES = { 2: '竞价限价盘', 3: '增强限价盘' };
  function hongKong(row) { return String(row.F125) === '40'; }
  function priceType(row) {
    if (row.F166 === undefined || row.F166 === '') return '';
    var type = parseInt(row.F166, 10);
    var names = hongKong(row) ? HONG_KONG_TYPES : A_SHARE_TYPES;
    return names[type] || '';
  }
  function marketOrder(row) { return !hongKong(row) && parseInt(row.F166, 10) > 0; }
  // An order's price as the lists show it: a market-price order's own
  // price is only the bound its server kept, so it reads as the order form
  // said it ("市价委托").
  function orderPrice(row) { return marketOrder(row) ? '市价委托' : row.F145; }
  // The list's price pairs: the price, and the price type when the list
  // carries it.
  function pricePairs(row) {
    var pairs = [['价格', orderPrice(row)]];
    var type = priceType(row);
    if (type) pairs.push(['报价方式', type]);
    return pairs;
  }

  // Rise and fall colours of a signed amount.
  function sign(value) {
    var v = parseFloat(value);
    return v > 0 ? 'up' : v < 0 ? 'down' : '';
  }

  function status(message, ok) {
    var s = document.getElementById('status');
    if (!s) return;
    s.textContent = message || '';
    s.className = 'status' + (ok ? ' ok' : '');
  }

  function pad(n) { return (n < 10 ? '0' : '') + n; }
  // Today as the exchanges count it: the date the client puts in the
  // page's address ("today=YYYYMMDD", China Standard Time by its clock), or
  // else the date in UTC+8 by this machine's clock. Days are kept as UTC
  // midnights, so that the machine's time zone never moves them.
  function today() {
    var given = /[?&]today=(\d{4})(\d{2})(\d{2})(?:&|$)/.exec(location.search);
    if (given) return new Date(Date.UTC(+given[1], +given[2] - 1, +given[3]));
    var d = new Date(Date.now() + 8 * 3600 * 1000);
    return new Date(Date.UTC(d.getUTCFullYear(), d.getUTCMonth(), d.getUTCDate()));
  }
  // A day as the trade functions write it (YYYYMMDD) and as date fields
  // hold it (YYYY-MM-DD).
  function dayText(d) { return '' + d.getUTCFullYear() + pad(d.getUTCMonth() + 1) + pad(d.getUTCDate()); }
  function daysAgo(n) {
    var d = today();
    d.setUTCDate(d.getUTCDate() - n);
    return d;
  }
  function fieldDate(d) {
    return d.getUTCFullYear() + '-' + pad(d.getUTCMonth() + 1) + '-' + pad(d.getUTCDate());
  }
  function tradeDate(fieldValue) { return String(fieldValue || '').replace(/-/g, ''); }
  function shownDate(yyyymmdd) {
    var t = String(yyyymmdd || '');
    return t.length === 8 ? t.substr(0, 4) + '-' + t.substr(4, 2) + '-' + t.substr(6, 2) : t;
  }
  function shownTime(hhmmss) {
    var t = String(hhmmss || '');
    return t.length === 6 ? t.substr(0, 2) + ':' + t.substr(2, 2) + ':' + t.substr(4, 2) : t;
  }

  // A page's date range: the fields #from and #to start at `days` days ago
  // and today; the #query button and the page's start run
  // query(from, to) with the dates as the trade functions write them.
  function range(days, query) {
    var from = document.getElementById('from');
    var to = document.getElementById('to');
    from.value = fieldDate(daysAgo(days));
    to.value = fieldDate(today());
    function run() {
      if (from.value > to.value) {
        status('起始日期不能晚于结束日期');
        return;
      }
      status('');
      query(tradeDate(from.value), tradeDate(to.value));
    }
    document.getElementById('query').onclick = run;
    run();
  }

  // The skin the client asks for in the address ("color=black").
  function applySkin() {
    if (/[?&]color=black/.test(location.search)) {
      document.body.className += ' black';
      // The page's own scroll bars and controls follow the root's scheme.
      document.documentElement.className += ' black';
    }
  }
  document.addEventListener('DOMContentLoaded', function () {
    applySkin();
    ready = true;
    next();
  });

  return {
    call: call, menu: menu, el: el, list: list, pair: pair, row: row, sign: sign, status: status,
    priceType: priceType, orderPrice: orderPrice, pricePairs: pricePairs,
    today: today, dayText: dayText, daysAgo: daysAgo, fieldDate: fieldDate, tradeDate: tradeDate,
    shownDate: shownDate, shownTime: shownTime, range: range, classic: classic
  };
})();
