// A security's information block ("HYXX") from the quote server.
(function () {
  'use strict';
  News.applySkin();
  document.addEventListener('DOMContentLoaded', function () {
    News.block('HYXX', function (text) {
      document.getElementById('block').textContent = text;
      document.title = '行业信息';
    });
  });
})();
