// The news pages' link to the client and the helpers they share.
//
// News.service(name, params, done) calls a named service of the quote
// server through the client's script bridge ("zav-frame:CallKwL", an
// address the client serves and never loads); done(code, data) gets the
// answer's code (0: success) and its text (the error text otherwise).
// News.open(id, args) asks the client for a native action ("zav-frame:
// WebCall"): zavOpenUrl opens another page, zavOpenNativeModule a screen.
// News.block(name, done) asks for an information block of the page's
// security ("js-frame:", answered by done(text)). News.detail(page, title)
// opens a page about the security in the client's web stock-detail page;
// News.fitHeight() asks the hosting view for the page's height.
// News.selfSelected(done) asks for the user's self-selected list (the first
// 50 entries), answered by done(list) with {stockcode, setcode} objects.
var News = (function () {
  'use strict';

  // The client takes each address as a call and never loads it; the page
  // goes on, loaded or still loading.
  function go(address) {
    location.href = address;
  }

  var sequence = 0;
  function answerFunction(handle) {
    var name = 'newsAnswer' + (++sequence);
    window[name] = function () {
      delete window[name];
      handle.apply(null, arguments);
    };
    return name;
  }

  function service(name, params, done) {
    var fn = answerFunction(function (form, funcId, code, data) {
      done(Number(code), data);
    });
    var args = {SessionType: 'HQSession', KwLParam: params};
    go('zav-frame:CallKwL;;news' + sequence + ';;' + name + ';;' +
       encodeURIComponent(JSON.stringify(args)) + ';;' + fn);
  }

  function open(id, args) {
    go('zav-frame:WebCall;;news;;' + id + ';;' + encodeURIComponent(JSON.stringify(args)) + ';;');
  }

  function block(name, done) {
    var fn = answerFunction(function (a, b, c, text) {
      done(text);
    });
    go('js-frame:' + fn + ';;0;;0;;' + encodeURIComponent(name) + ';;%5B%5D;;');
  }

  function selfSelected(done) {
    var fn = answerFunction(function (text) {
      var list = [];
      try {
        list = JSON.parse(text);
      } catch (e) {
        list = [];
      }
      done(list);
    });
    // The bridge reads the type of a call of four objects or more (the
    // others are left empty).
    go('js-frame:Get_Ret;;0;;0;;;;' +
       encodeURIComponent(JSON.stringify([{gntype: 'zxg'}, {}, {}, {}])) + ';;' + fn);
  }

  // Opens a page of the web application (a path under mainhtml) about the
  // page's security in the client's web stock-detail page, titled.
  function detail(page, title) {
    var args = [{gntype: 2, webpage: page, gnname: title}];
    go('js-frame:Get_Ret;;0;;0;;;;' + encodeURIComponent(JSON.stringify(args)) + ';;');
  }

  // Asks the view that hosts the page for the page's whole height, and
  // again each time that height changes: the page may be laid out anew
  // after it asked (at another width, when the window changes, or as it
  // settles on its first showing). The height is the document's own, taken
  // to the fraction and rounded up: a view half a pixel short of its page
  // scrolls. It is not the scroll height, which is never less than the view
  // and so would keep a view that once was too tall. A page sized so does
  // not scroll itself (class "fitted"): a scroll bar showing while the view
  // catches up would narrow the page and wrap its text anew.
  var askedHeight = -1;
  function askHeight() {
    var root = document.documentElement;
    var height = Math.ceil(root.getBoundingClientRect().height);
    if (height === askedHeight) return;
    askedHeight = height;
    // The width it was measured at goes along: a height measured while the
    // engine shows the page at another zoom (for a moment after its view
    // changes size) is not the page's, and its view leaves it.
    go('js-frame:Get_Size;;0;;0;;;;' +
       encodeURIComponent(JSON.stringify([{resizewebview: height, width: window.innerWidth}])) +
       ';;');
  }
  function fitHeight() {
    var root = document.documentElement;
    if (!/\bfitted\b/.test(root.className)) {
      root.className += ' fitted';
      if (window.ResizeObserver) new ResizeObserver(askHeight).observe(root);
    }
    askedHeight = -1;
    askHeight();
  }

  function param(name) {
    var match = new RegExp('[?&]' + name + '=([^&#]*)').exec(location.search);
    return match ? decodeURIComponent(match[1]) : '';
  }

  // The skin's colours: the client adds color=black or color=white.
  function applySkin() {
    if (param('color') === 'black') document.documentElement.className += ' black';
  }

  function text(tag, content, className) {
    var element = document.createElement(tag);
    element.textContent = content;
    if (className) element.className = className;
    return element;
  }

  // The client hands line breaks over as "<br>": shown as paragraphs, the
  // text itself never as markup.
  function paragraphs(parent, body) {
    body.split('<br>').forEach(function (line) {
      if (line) parent.appendChild(text('p', line));
    });
  }

  return {service: service, open: open, block: block, detail: detail, fitHeight: fitHeight,
          param: param, applySkin: applySkin, text: text, paragraphs: paragraphs,
          selfSelected: selfSelected};
})();
