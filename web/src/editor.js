// The input's editor, CodeMirror 6: line numbers, undo, the input file's
// language (highlighting, completion, brackets and quotes closed as typed,
// bracket matching), Ctrl+Enter to run, and the run's diagnostics marked
// in the text. Lines
// end at line feeds only, as relalg reads them, so that a carriage return
// stays in the text (drawn as a special character) and line numbers agree
// with the messages.
import { autocompletion, closeBrackets, closeBracketsKeymap, completionKeymap } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { bracketMatching } from "@codemirror/language";
import { lintGutter, setDiagnostics } from "@codemirror/lint";
import { EditorSelection, EditorState } from "@codemirror/state";
import {
  EditorView,
  drawSelection,
  highlightActiveLine,
  highlightActiveLineGutter,
  highlightSpecialChars,
  keymap,
  lineNumbers,
} from "@codemirror/view";

import { relalgSupport } from "./language.js";

// What the page's editors share: the text, and the marks of relalg's
// messages in it. `view` is the CodeMirror view that a subclass makes.
export class codeEditor {
  get text() {
    return this.view.state.doc.toString();
  }

  get doc() {
    return this.view.state.doc;
  }

  setText(text) {
    this.view.dispatch({ changes: { from: 0, to: this.view.state.doc.length, insert: text } });
  }

  // Marks `marks`, each { from, to, severity, message }, replacing the
  // marks before.
  mark(marks) {
    this.view.dispatch(setDiagnostics(this.view.state, marks));
  }
}

export class editor extends codeEditor {
  // An editor in `parent` holding `text`, named `label` for assistive
  // technology; `onRun` is called for Ctrl+Enter, `onChange` after every
  // change of the text.
  constructor(parent, text, { label, onRun, onChange }) {
    super();
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        doc: text,
        extensions: [
          EditorState.lineSeparator.of("\n"),
          lineNumbers(),
          highlightActiveLineGutter(),
          highlightSpecialChars(),
          history(),
          drawSelection(),
          relalgSupport(),
          bracketMatching(),
          closeBrackets(),
          autocompletion(),
          highlightActiveLine(),
          EditorView.lineWrapping,
          lintGutter(),
          keymap.of([
            { key: "Mod-Enter", run: () => (onRun(), true) },
            ...closeBracketsKeymap,
            ...completionKeymap,
            ...defaultKeymap,
            ...historyKeymap,
          ]),
          // A tab stop of its own, which CodeMirror's editable content is
          // but does not say: a long input scrolls, and checkers look for
          // a focusable element inside what scrolls.
          EditorView.contentAttributes.of({ "aria-label": label, tabindex: "0" }),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) onChange(this.text);
          }),
        ],
      }),
    });
  }

  // Puts the cursor at `from`, shows it and gives the editor the focus.
  goTo(from) {
    this.view.dispatch({ selection: EditorSelection.cursor(from), scrollIntoView: true });
    this.view.focus();
  }
}
