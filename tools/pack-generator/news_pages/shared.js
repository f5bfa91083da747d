// The message page. The client fills it once it has loaded: addtitle,
// addtime, addimg (one call a picture, in order: its path and its bytes as
// a data address) and addtext, each with a
// text already escaped for markup (the body's line breaks as "<br>"), and
// changeFontSize(1) or changeFontSize(2) for normal or large text. A tap on
// a picture asks the client to show it whole ("js-frame:Get_Ret", the
// picture's path as "gntype").
(function () {
  'use strict';
  News.applySkin();

  function fill(id, markup) {
    document.getElementById(id).innerHTML = markup;
  }

  window.addtitle = function (markup) {
    fill('title', markup);
  };
  window.addtime = function (markup) {
    fill('time', markup);
  };
  window.addtext = function (markup) {
    var body = document.getElementById('body');
    body.innerHTML = '';
    markup.split('<br>').forEach(function (line) {
      var p = document.createElement('p');
      p.innerHTML = line;
      body.appendChild(p);
    });
  };

  // The client names each picture by its path from this page's folder and
  // hands its bytes as a data address (a page reads no file outside its own
  // folder); the path goes back to the client when the picture is tapped.
  window.addimg = function (path, source) {
    var images = document.getElementById('images');
    var img = document.createElement('img');
    img.className = 'picture';
    img.src = source || path;
    img.addEventListener('click', function () {
      var args = [{gntype: path}, '', '', ''];
      location.href = 'js-frame:Get_Ret;;0;;0;;picture;;' +
          encodeURIComponent(JSON.stringify(args)) + ';;';
    });
    images.appendChild(img);
  };

  window.changeFontSize = function (size) {
    document.body.style.fontSize = size === 2 ? '19px' : '15px';
  };
})();
