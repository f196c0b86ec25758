import { StrictMode, useEffect } from "react";
import { act, render, screen, waitFor } from "@testing-library/react";
import { beforeAll, describe, expect, it, vi } from "vitest";
import { defaultSecondaryPassword } from "../settings";
import {
  I18nProvider,
  interpolate,
  loadDictionary,
  translate,
  useI18n,
  type Dictionary,
  type I18nContextValue,
  type LanguageCode,
} from ".";

const translations = {} as Record<LanguageCode, Dictionary>;

describe("dictionaries", () => {
  beforeAll(async () => {
    for (const language of ["en", "zh-CN", "ja-JP"] as const) translations[language] = await loadDictionary(language);
  });

  it("hold the same 150 non-empty keys in the same order in every language", () => {
    const keys = Object.keys(translations.en);
    expect(keys).toHaveLength(150);
    for (const dictionary of Object.values(translations)) {
      expect(Object.keys(dictionary)).toEqual(keys);
      expect(Object.values(dictionary).every((text) => text.length > 0)).toBe(true);
    }
  });

  it.each([
    ["appRailArchivedDeleted", "Archived/\nDeleted", "归档/回收站", "アーカイブ/\n削除済み"],
    ["vaultItemsSaved", "{count} items saved", "已沉淀 {count} 条内容", "{count} 件を保存中"],
    ["featureShortcutSend", "Send shortcut:", "发送快捷键:", "送信ショートカット:"],
    ["exportFormatLabel", "Export format:", "导出格式：", "エクスポート形式:"],
    ["filterTodo", "Todo", "待办", "ToDo"],
    ["snippetSave", "Save", "保存", "保存"],
    ["secondaryPasswordSave", "Save", "保存设置", "保存"],
    ["shortcutShiftEnter", "Shift + Enter", "Shift + Enter", "Shift + Enter"],
    ["importSourceFlomo", "flomo", "flomo", "flomo"],
    ["secondaryPasswordInvalidFormat", "Please enter a 4-digit password.", "请输入四位数字密码。", "4 桁の数字を入力してください。"],
    ["exportErrorMessage", "Export failed. Please try again.", "导出失败，请稍后重试。", "エクスポートに失敗しました。後でもう一度お試しください。"],
    ["loadingSnippets", "Loading snippets...", "正在加载片段...", "スニペットを読み込み中..."],
    ["loadSnippetsFailed", "Your snippets could not be loaded: {error}", "无法加载片段：{error}", "スニペットを読み込めませんでした: {error}"],
  ] as const)("%s reads as written in each language", (key, en, zh, ja) => {
    expect([translations.en[key], translations["zh-CN"][key], translations["ja-JP"][key]]).toEqual([en, zh, ja]);
  });

  it("states the configured initial password in the hint", () => {
    expect(defaultSecondaryPassword).toBe("2946");
    expect(translations.en.secondaryPasswordHint).toBe("The initial password is 2946.");
    expect(translations["zh-CN"].secondaryPasswordHint).toBe("初始密码为 2946。");
    expect(translations["ja-JP"].secondaryPasswordHint).toBe("初期パスワードは 2946 です。");
  });
});

describe("interpolate and translate", () => {
  it.each([
    ["{count} items saved", undefined, "{count} items saved"],
    ["{count} items saved", { count: 0 }, "0 items saved"],
    ["{count} items saved", {}, " items saved"],
    ["{a}{b}", { a: "{b}", b: null }, "{b}null"],
    ["{} { x } {a-b} {toString}", { x: 1 }, "{} { x } {a-b} "],
  ])("%j with %j gives %j", (text, params, expected) => {
    expect(interpolate(text, params)).toBe(expected);
  });

  it("fills the placeholder in every language and yields no text for an unknown key", async () => {
    await Promise.all([loadDictionary("zh-CN"), loadDictionary("ja-JP")]);
    expect(translate("zh-CN", "vaultItemsSaved", { count: 0 })).toBe("已沉淀 0 条内容");
    expect(translate("ja-JP", "vaultItemsSaved", { count: 0 })).toBe("0 件を保存中");
    expect(translate("en", "nope" as never)).toBe("");
  });
});

function Probe({ onValue }: { onValue?: (value: I18nContextValue) => void }) {
  const value = useI18n();
  useEffect(() => {
    onValue?.(value);
  });
  return (
    <p>
      {value.t("settingsLanguage")} | {value.formatDate(Date.UTC(2024, 0, 2, 15, 4))}
    </p>
  );
}

describe("I18nProvider", () => {
  it.each([
    [null, "en", "Language | 01/02/2024, 03:04 PM"],
    ["zh-CN", "zh-CN", "语言 | 2024/01/02 15:04"],
    ["ja-JP", "ja-JP", "言語 | 2024/01/02 15:04"],
    ["zh-cn", "en", "Language | 01/02/2024, 03:04 PM"],
    ["ja", "en", "Language | 01/02/2024, 03:04 PM"],
    [" en", "en", "Language | 01/02/2024, 03:04 PM"],
  ])("stored %j starts in %s", async (stored, language, text) => {
    if (stored !== null) localStorage.setItem("quillnest.language", stored);
    render(
      <I18nProvider>
        <Probe />
      </I18nProvider>,
    );
    expect(await screen.findByText(text)).toBeInTheDocument();
    expect(document.documentElement.lang).toBe(language);
    expect(localStorage.getItem("quillnest.language")).toBe(language);
  });

  it("switches once the texts are here, stores the choice once and ignores a choice of the current language", async () => {
    const setItem = vi.spyOn(Storage.prototype, "setItem");
    const seen: I18nContextValue[] = [];
    render(
      <StrictMode>
        <I18nProvider>
          <Probe onValue={(value) => seen.push(value)} />
        </I18nProvider>
      </StrictMode>,
    );
    expect(setItem.mock.calls).toEqual([["quillnest.language", "en"]]);
    const first = seen.at(-1)!;

    act(() => first.setLanguage("en"));
    expect(seen.at(-1)).toBe(first);
    expect(setItem).toHaveBeenCalledTimes(1);

    await act(async () => first.setLanguage("ja-JP"));
    await waitFor(() => expect(screen.getByText("言語 | 2024/01/02 15:04")).toBeInTheDocument());
    expect(seen.at(-1)).not.toBe(first);
    expect(setItem.mock.calls.at(-1)).toEqual(["quillnest.language", "ja-JP"]);
    expect(setItem).toHaveBeenCalledTimes(2);
    expect(document.documentElement.lang).toBe("ja-JP");
  });

  it("keeps the last choice when an earlier one's texts arrive later", async () => {
    const seen: I18nContextValue[] = [];
    render(
      <I18nProvider>
        <Probe onValue={(value) => seen.push(value)} />
      </I18nProvider>,
    );
    await act(async () => {
      seen[0].setLanguage("zh-CN");
      seen[0].setLanguage("en");
      await loadDictionary("zh-CN");
    });
    expect(screen.getByText("Language | 01/02/2024, 03:04 PM")).toBeInTheDocument();
  });

  it("offers the three languages under their own names", () => {
    const seen: I18nContextValue[] = [];
    render(
      <I18nProvider>
        <Probe onValue={(value) => seen.push(value)} />
      </I18nProvider>,
    );
    expect(seen[0].languageOptions).toEqual([
      { value: "en", label: "English" },
      { value: "zh-CN", label: "简体中文" },
      { value: "ja-JP", label: "日本語" },
    ]);
  });

  it("refuses use outside the provider", () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    expect(() => render(<Probe />)).toThrow("useI18n must be used within I18nProvider");
  });
});
