// The risk assessment: the account's rating as it stands, and the
// questionnaire whose answers (one letter A-D a question, A the most
// careful) the server scores into a level.
var kQuestions = 8;

function showRating(row) {
  var rating = document.getElementById('rating');
  while (rating.firstChild) rating.removeChild(rating.firstChild);
  var state = row.F1223;
  var text = state === '1' ? (row.F1262 || '') : state === '3' ? '已过期,请重新测评' : '未测评';
  rating.appendChild(Zav.pair('风险承受能力', text));
  if (state === '1' && row.F1263) rating.appendChild(Zav.pair('有效期至', Zav.shownDate(row.F1263)));
}

function load() {
  Zav.call(140, [], function (ok, rows, message) {
    if (!ok) {
      Zav.status(message);
      return;
    }
    if (rows.length > 0) showRating(rows[0]);
  });
}

document.getElementById('questions').onsubmit = function (event) {
  event.preventDefault();
  var answers = '';
  for (var i = 1; i <= kQuestions; ++i) {
    var picked = document.querySelector('input[name="q' + i + '"]:checked');
    if (!picked) {
      Zav.status('请回答第' + i + '题');
      return;
    }
    answers += picked.value;
  }
  Zav.call(1140, [{ F1264: answers }], function (ok, rows, message) {
    if (!ok) {
      Zav.status(message);
      return;
    }
    if (rows.length > 0) {
      showRating(rows[0]);
      Zav.status(rows[0].F149, true);
    }
  });
};

load();
