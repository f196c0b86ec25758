import { describe, expect, it } from "vitest";
import { chipClass, tagChipsHtml } from "./tagChips";

/** What the parser makes of the markup: each chip's class and text. */
function parsed(html: string) {
  const row = document.createElement("div");
  row.innerHTML = html;
  return [...row.childNodes].map((node) => [(node as Element).className, node.textContent]);
}

describe("tagChipsHtml", () => {
  it.each([
    [["work", "work", "todo"]],
    [["<b>bold</b>", "a&amp;b", 'say "hi"', "it's"]],
    [["line\rbreak", "two\r\nends", "tab\there", "😀", "会议"]],
  ])("gives one chip per name, its text exactly #name: %j", (tags) => {
    expect(parsed(tagChipsHtml(tags)!)).toEqual(tags.map((name) => [chipClass, `#${name}`]));
  });

  it("gives no markup for a name that markup cannot hold, and none for no tags", () => {
    expect(tagChipsHtml(["fine", "nul\0inside"])).toBeNull();
    expect(tagChipsHtml([])).toBe("");
  });
});
