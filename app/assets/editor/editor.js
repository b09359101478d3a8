// The script editor of the editor window. The app serves this page and its files on the loopback
// address; the page reads the script from the app, lets the user edit it, and sends the whole
// text back: half a second after the last edit, on Ctrl+S, and when the page goes away. Every
// request carries the token that the app put in the page address's fragment.
(function () {
  'use strict';

  var SEND_DELAY_MS = 500;
  // Browsers finish only small requests of a page that is going away.
  var KEEPALIVE_LIMIT = 60000;

  var token = decodeURIComponent(location.hash.slice(1));
  var statusLine = document.getElementById('status');
  var editor = null;
  var unsent = false;
  var timer = null;

  // The formula language: its keyword, its built-in series and functions, strings and comments.
  var WORD_END = '(?![\\w\\u0080-\\uffff])';
  CodeMirror.defineSimpleMode('my', {
    start: [
      {regex: /\/\/.*/, token: 'comment'},
      {regex: /\/\*/, token: 'comment', next: 'comment'},
      {regex: /'/, token: 'string', next: 'string'},
      {regex: new RegExp('AUTOFILTER' + WORD_END, 'i'), token: 'keyword'},
      {regex: new RegExp('(?:OPEN|HIGH|LOW|CLOSE|VOL|OPI|REF|UNIT)' + WORD_END, 'i'), token: 'builtin'},
      {regex: /[A-Za-z_\u0080-\uffff][\w\u0080-\uffff]*/, token: null},
      {regex: /\d+(?:\.\d*)?/, token: 'number'},
      {regex: /[-+*\/=<>:&|]+/, token: 'operator'}
    ],
    comment: [
      {regex: /.*?\*\//, token: 'comment', next: 'start'},
      {regex: /.*/, token: 'comment'}
    ],
    string: [
      {regex: /[^']*'/, token: 'string', next: 'start'},
      {regex: /.*/, token: 'string'}
    ],
    meta: {lineComment: '//', blockCommentStart: '/*', blockCommentEnd: '*/'}
  });

  var MODES = {python: {name: 'python', version: 3}, my: 'my'};

  function showStatus(text) {
    statusLine.textContent = text;
    statusLine.hidden = !text;
  }

  function send(leaving) {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    // Nothing is sent before the script has been read, nor when nothing changed.
    if (!editor || !unsent) return;
    unsent = false;
    var text = editor.getValue();
    var request = {
      method: 'POST',
      headers: {'X-Editor-Token': token, 'Content-Type': 'text/plain; charset=utf-8'},
      body: text
    };
    if (leaving && text.length < KEEPALIVE_LIMIT) request.keepalive = true;
    fetch('/api/update', request)
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        showStatus('');
      })
      .catch(function () {
        unsent = true;
        showStatus('代码未能保存到应用，按 Ctrl+S 重试');
      });
  }

  // Sends the edits not sent yet and waits until the app has them; the window calls this before
  // it closes, when a request started later might no longer arrive.
  window.flushEditor = function () {
    if (timer !== null) {
      clearTimeout(timer);
      timer = null;
    }
    if (!editor || !unsent) return true;
    try {
      var xhr = new XMLHttpRequest();
      xhr.open('POST', '/api/update', false);
      xhr.setRequestHeader('X-Editor-Token', token);
      xhr.setRequestHeader('Content-Type', 'text/plain; charset=utf-8');
      xhr.send(editor.getValue());
      unsent = xhr.status !== 200;
    } catch (e) {
      // The window closes anyway; the edits stay unsent.
    }
    return !unsent;
  };

  function edited() {
    unsent = true;
    if (timer !== null) clearTimeout(timer);
    timer = setTimeout(function () { send(false); }, SEND_DELAY_MS);
  }

  function start(init) {
    editor = CodeMirror(document.getElementById('code-area'), {
      value: init.value,
      mode: MODES[init.language] || null,
      theme: 'dracula',
      lineNumbers: true,
      matchBrackets: true,
      indentUnit: 4,
      tabSize: 4,
      indentWithTabs: false,
      extraKeys: {
        'Ctrl-S': function () { send(false); },
        'Cmd-S': function () { send(false); },
        Tab: function (cm) {
          if (cm.somethingSelected()) cm.indentSelection('add');
          else cm.execCommand('insertSoftTab');
        }
      }
    });
    window.editor = editor;
    editor.on('change', edited);
    editor.focus();
  }

  document.addEventListener('keydown', function (event) {
    if ((event.ctrlKey || event.metaKey) && (event.key === 's' || event.key === 'S')) {
      event.preventDefault();
      send(false);
    }
  });
  window.addEventListener('pagehide', function () { send(true); });
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') send(true);
  });

  fetch('/api/init', {headers: {'X-Editor-Token': token}, cache: 'no-store'})
    .then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.json();
    })
    .then(start)
    .catch(function () {
      showStatus('无法读取代码，请关闭此窗口后重新打开');
    });
})();
