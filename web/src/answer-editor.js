// The exercise view's answer box: a CodeMirror editor of one query line in
// relalg's language (highlighting, completion of the words and of the
// set's tables and columns, brackets closed and matched), wrapped on the
// screen but never broken: a line break typed or pasted becomes a blank,
// since relalg reads the query from line 1 alone. Enter checks the answer;
// the check's fault and relalg's messages are marked in the text.
import { autocompletion, closeBrackets, closeBracketsKeymap } from "@codemirror/autocomplete";
import { defaultKeymap, history, historyKeymap } from "@codemirror/commands";
import { bracketMatching } from "@codemirror/language";
import { Compartment, EditorSelection, EditorState } from "@codemirror/state";
import { EditorView, drawSelection, highlightSpecialChars, keymap, placeholder } from "@codemirror/view";

import { codeEditor } from "./editor.js";
import { relalgSupport } from "./language.js";

// Every line break of a change's result turned into a blank, in the same
// step, so that undo takes back the paste and the blanks together.
export const oneLine = EditorState.transactionFilter.of((tr) => {
  if (!tr.docChanged || tr.newDoc.lines === 1) return tr;
  const changes = [...tr.newDoc.toString().matchAll(/\n/g)].map((m) => ({ from: m.index, to: m.index + 1, insert: " " }));
  return [tr, { changes, sequential: true }];
});

export class answerEditor extends codeEditor {
  // An empty editor in `parent`, named `label`; `onCheck` is called for
  // Enter, `onChange(text)` after every change of the text.
  constructor(parent, { label, onCheck, onChange }) {
    super();
    this.language = new Compartment();
    this.view = new EditorView({
      parent,
      state: EditorState.create({
        extensions: [
          oneLine,
          highlightSpecialChars(),
          history(),
          drawSelection(),
          this.language.of(relalgSupport([])),
          bracketMatching(),
          closeBrackets(),
          autocompletion(),
          EditorView.lineWrapping,
          placeholder("your query, for example project(emp,name)"),
          // Completion's own keys come first while its list is open.
          keymap.of([
            { key: "Enter", run: () => (onCheck(), true) },
            { key: "Mod-Enter", run: () => (onCheck(), true) },
            ...closeBracketsKeymap,
            ...defaultKeymap,
            ...historyKeymap,
          ]),
          EditorView.contentAttributes.of({ "aria-label": label, "aria-multiline": "false" }),
          EditorView.updateListener.of((update) => {
            if (update.docChanged) onChange(this.text);
          }),
        ],
      }),
    });
  }

  // The tables (each { name, columns }) that completion and highlighting
  // know, for the set in use.
  setTables(tables) {
    this.view.dispatch({ effects: this.language.reconfigure(relalgSupport(tables)) });
  }

  // Replaces the text, as a change of its own that undo takes back, and
  // clears the marks.
  setText(text) {
    super.setText(text);
    this.mark([]);
  }

  // Selects `from` to `to`, shows it and gives the editor the focus.
  select(from, to = from) {
    this.view.dispatch({ selection: EditorSelection.range(from, to), scrollIntoView: true });
    this.view.focus();
  }
}
