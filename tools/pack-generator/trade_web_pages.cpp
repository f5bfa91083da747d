// The trade pages of the web application: today's orders with cancel,
// fills, positions, funds and the bank transfer under home/webApp/app/jyhtml,
// and the stock page's trade panel pages (orders to cancel, today's fills,
// positions) of the classic layer under home/jyhtml/query. Each page calls
// the client through the script bridge with bridge.js: a "js-frame:" call
// names the trade function, its fields as a JSON array and the function
// that receives the answer.
#include <string>

#include "pack_writer.h"

namespace pack {
namespace {

// The pages' shared script. Zav.call(function, fields, done) sends a trade
// function; done(ok, rows, message) gets the answer's rows as objects keyed
// by field ("F140"). The classic pages' answers carry a failure flag, the
// web application's a success flag: Zav.classic tells which.
const char kBridgeScript[] = R"(var Zav = (function () {
  var seq = 0;
  var queue = [];
  var busy = false;
  function next() {
    if (busy || queue.length === 0) return;
    busy = true;
    var url = queue.shift();
    location.href = url;
    setTimeout(function () { busy = false; next(); }, 30);
  }
  function rowsOf(answer) {
    var out = [];
    if (!answer || answer.length < 3) return out;
    var names = answer[1];
    for (var i = 3; i < answer.length; ++i) {
      var row = {};
      for (var j = 0; j < names.length; ++j) row[names[j]] = answer[i][j];
      out.push(row);
    }
    return out;
  }
  function call(func, fields, done) {
    var id = ++seq;
    var name = 'zavAnswer' + id;
    window[name] = function (frame, ids, flag, answer) {
      delete window[name];
      var ok = Zav.classic ? String(flag) === '0' : String(flag) === '1';
      var head = answer && answer[0] ? answer[0] : ['', ''];
      done(ok, rowsOf(answer), head[1] || '');
    };
    queue.push('js-frame:Get_Ret;;' + id + ';;f' + id + ';;' + func + ';;' +
               encodeURIComponent(JSON.stringify(fields || [])) + ';;' + name + ';;' + func);
    next();
  }
  function text(value) {
    var span = document.createElement('span');
    span.textContent = value === undefined ? '' : value;
    return span;
  }
  // Fills the table body with one row per answer row, the named columns.
  function fill(body, rows, columns, extra) {
    while (body.firstChild) body.removeChild(body.firstChild);
    rows.forEach(function (row) {
      var tr = document.createElement('tr');
      columns.forEach(function (c) {
        var td = document.createElement('td');
        td.appendChild(text(row[c]));
        tr.appendChild(td);
      });
      if (extra) tr.appendChild(extra(row));
      body.appendChild(tr);
    });
  }
  function status(message) { document.getElementById('status').textContent = message; }
  return { call: call, fill: fill, status: status, classic: false };
})();
)";

const char kStyle[] =
    "body { margin: 0; padding: 8px; font-family: sans-serif; font-size: 14px; color: #222;"
    " background: #fff; }\n"
    "body.black { color: #ddd; background: #1c1d21; }\n"
    "table { width: 100%; border-collapse: collapse; }\n"
    "th, td { padding: 6px 4px; border-bottom: 1px solid #ddd; text-align: left; }\n"
    "body.black th, body.black td { border-bottom-color: #333; }\n"
    "th { font-weight: normal; color: #888; }\n"
    "button { padding: 4px 10px; border: 0; border-radius: 4px; background: #2a6ed2;"
    " color: #fff; }\n"
    "input { padding: 6px; margin: 4px 0; width: 60%; }\n"
    "#status { color: #d23c32; min-height: 1.2em; }\n";

struct TradePage {
    const char* file;
    const char* title;
    const char* head;    // the table's column titles
    const char* script;  // what the page does
};

// Skin from the address ("?color=black") and the shared parts.
std::string PageText(const TradePage& page, bool classic) {
    const std::string assets;  // the page's own folder
    std::string text =
        "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
    text += page.title;
    text += "</title>\n<link rel=\"stylesheet\" href=\"" + assets + "trade.css\">\n";
    text += "<script src=\"" + assets + "bridge.js\"></script>\n</head>\n<body>\n";
    text += "<p id=\"status\"></p>\n<table><thead><tr>";
    text += page.head;
    text += "</tr></thead><tbody id=\"rows\"></tbody></table>\n<script>\n";
    text += "if (location.search.indexOf('color=black') >= 0) document.body.className = 'black';\n";
    if (classic) text += "Zav.classic = true;\n";
    text += page.script;
    text += "</script>\n</body>\n</html>\n";
    return text;
}

// Today's orders; the open ones carry a cancel button. The screen's
// floating buttons call Ret_Query('Checked') and Ret_Query('Checkall').
const char kOrdersScript[] = R"(var body = document.getElementById('rows');
function load(note) {
  Zav.call(1156, [], function (ok, rows, message) {
    if (!ok) { Zav.status(message); return; }
    Zav.status(note || (rows.length ? '' : '今日无委托'));
    Zav.fill(body, rows, ['F141', 'F131', 'F145', 'F144', 'F147'], function (row) {
      var td = document.createElement('td');
      if (row.F168 === '1') {
        var b = document.createElement('button');
        b.textContent = '撤单';
        b.setAttribute('data-order', row.F146);
        b.onclick = function () { cancel([row.F146]); };
        td.appendChild(b);
      }
      return td;
    });
  });
}
function cancel(numbers) {
  if (!numbers.length) return;
  Zav.call(200, [{ F146: numbers.join(',') }], function (ok, rows, message) {
    load(ok ? '撤单已提交' : message);
  });
}
function Ret_Query(what) {
  if (what === 'Refresh') { load(); return; }
  var numbers = [];
  document.querySelectorAll('button[data-order]').forEach(function (b) {
    numbers.push(b.getAttribute('data-order'));
  });
  cancel(numbers);
}
load();
)";

const char kFillsScript[] = R"(Zav.call(1116, [], function (ok, rows, message) {
  if (!ok) { Zav.status(message); return; }
  Zav.status(rows.length ? '' : '今日无成交');
  Zav.fill(document.getElementById('rows'), rows, ['F143', 'F141', 'F131', 'F153', 'F152']);
});
)";

const char kPositionsScript[] = R"(Zav.call(1114, [], function (ok, rows, message) {
  if (!ok) { Zav.status(message); return; }
  Zav.status(rows.length ? '' : '无持仓');
  Zav.fill(document.getElementById('rows'), rows, ['F141', 'F200', 'F201', 'F205', 'F204']);
});
)";

const char kFundsScript[] = R"(Zav.call(104, [], function (ok, rows, message) {
  if (!ok) { Zav.status(message); return; }
  Zav.fill(document.getElementById('rows'), rows, ['F132', 'F300', 'F301', 'F302']);
});
)";

// The bank transfer: amount, fund password, direction; the answer's message.
const char kTransferScript[] = R"(var form = document.createElement('div');
form.innerHTML = '<input id="amount" placeholder="转账金额" inputmode="decimal">' +
  '<input id="password" type="password" placeholder="资金密码">' +
  '<p><button id="in">银行转证券</button> <button id="out">证券转银行</button></p>';
document.body.insertBefore(form, document.getElementById('status'));
function transfer(direction) {
  var fields = [{ F1107: document.getElementById('amount').value,
                  F135: document.getElementById('password').value, F1108: direction }];
  Zav.call(900, fields, function (ok, rows, message) {
    Zav.status(ok ? '转账成功' : message);
    Zav.fill(document.getElementById('rows'), rows, ['F1106', 'F149', 'F300']);
  });
}
document.getElementById('in').onclick = function () { transfer('1'); };
document.getElementById('out').onclick = function () { transfer('2'); };
)";

const TradePage kWebPages[] = {
    {"cd.html", "撤单",
     "<th>证券</th><th>买卖</th><th>价格</th><th>数量</th><th>状态</th><th></th>", kOrdersScript},
    {"drcj.html", "当日成交", "<th>时间</th><th>证券</th><th>买卖</th><th>价格</th><th>数量</th>",
     kFillsScript},
    {"cc.html", "持仓", "<th>证券</th><th>余额</th><th>可用</th><th>市值</th><th>盈亏</th>",
     kPositionsScript},
    {"zj.html", "资金", "<th>币种</th><th>余额</th><th>可用</th><th>可取</th>", kFundsScript},
    {"yzzz.html", "银证转账", "<th>流水号</th><th>信息</th><th>余额</th>", kTransferScript},
};

// The stock page's trade panel pages of the classic layer.
const TradePage kClassicPages[] = {
    {"ggcd.html", "撤单", kWebPages[0].head, kOrdersScript},
    {"ggdrcj.html", "当日成交", kWebPages[1].head, kFillsScript},
    {"ggcc.html", "持仓", kWebPages[2].head, kPositionsScript},
};

}  // namespace

void WriteTradeWebPages(const Output& out) {
    const std::string web = out.home + "/webApp/app/jyhtml/";
    WriteOut(web + "bridge.js", kBridgeScript);
    WriteOut(web + "trade.css", kStyle);
    for (const TradePage& page : kWebPages) WriteOut(web + page.file, PageText(page, false));
    // A page reads files of its own folder only: each folder has its copy.
    const std::string classic = out.home + "/jyhtml/query/";
    WriteOut(classic + "bridge.js", kBridgeScript);
    WriteOut(classic + "trade.css", kStyle);
    for (const TradePage& page : kClassicPages) WriteOut(classic + page.file, PageText(page, true));
}

}  // namespace pack
