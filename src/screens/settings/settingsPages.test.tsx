import { screen, within } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderApp } from "../../test/renderApp";

async function openSettings() {
  const view = await renderApp();
  await view.user.click(screen.getByRole("button", { name: "Settings" }));
  return view;
}

describe("release-notes and import pages", () => {
  it("shows the version row's version as the first release entry", async () => {
    const { user } = await openSettings();
    expect(screen.getByText("0.2.0")).toBeInTheDocument();
    await user.click(screen.getByRole("button", { name: "Release Notes" }));
    expect(screen.getAllByRole("heading", { level: 2 }).map((h) => h.textContent)).toEqual(["v0.2.0", "v0.1.0"]);
    expect(screen.getAllByRole("listitem")).toHaveLength(6);
  });

  it("opens the import page on Completed every time, with an empty history and the hint", async () => {
    const { user } = await openSettings();
    const selectedTab = () =>
      screen
        .getAllByRole("tab")
        .filter((tab) => tab.getAttribute("aria-selected") === "true")
        .map((tab) => tab.textContent);
    await user.click(screen.getByRole("button", { name: "Import Notes" }));
    expect(selectedTab()).toEqual(["Completed"]);
    await user.click(screen.getByRole("tab", { name: "In progress" }));
    expect(selectedTab()).toEqual(["In progress"]);
    expect(screen.getByRole("cell")).toHaveTextContent("No import history yet");
    expect(screen.getAllByRole("columnheader").map((cell) => cell.textContent)).toEqual(["File", "Size", "Completed at"]);
    expect(screen.getAllByText("Coming soon")).toHaveLength(4);
    expect(screen.getByRole("img", { name: "Obsidian logo" })).toHaveClass("scale-125");
    expect(screen.getByText(/use the refresh button in the top right corner/)).toBeInTheDocument();

    await user.click(screen.getByRole("button", { name: "Import Notes" }));
    await user.click(screen.getByRole("button", { name: "Import Notes" }));
    expect(selectedTab()).toEqual(["Completed"]);
    expect(within(screen.getByRole("table")).getAllByRole("row")).toHaveLength(2);
  });
});
