import { useCallback, useEffect, useState } from "react";
import { whenListsRest } from "../../lists";
import { useSnippetStore } from "../../store";
import type { ScreenProps } from "./screenProps";
import { lazyViews, preloadScreens, type AppView } from "./views";
import { WarmUp } from "./WarmUp";

/**
 * How long the page is left alone before each screen is warmed up: the warm-up is a long task of
 * its own, and right after a list is complete it delayed the moment the page answers again.
 */
const warmUpQuietMs = 500;

/** Calls `then` once the store's first load is over, failed or not. Gives back its cancel. */
function whenNotesLoaded(then: () => void): () => void {
  if (!useSnippetStore.getState().loading) {
    then();
    return () => {};
  }
  const stop = useSnippetStore.subscribe((state) => {
    if (state.loading) return;
    stop();
    then();
  });
  return stop;
}

/** Where the warm-up stands: the screen drawn now, or the next one waiting for the lists to rest. */
interface WarmUpStep {
  index: number;
  drawing: boolean;
}

/**
 * Fetches the other screens' code once the first screen is drawn, and then, once the notes are
 * in place, draws each lazy view's screen out of view in turn (see `WarmUp`).
 */
export function ScreenWarmUp({ shownView, ...props }: ScreenProps & { shownView: AppView }) {
  const [step, setStep] = useState<WarmUpStep | null>(null);

  useEffect(() => {
    let ended = false;
    let stopWaiting = () => {};
    const start = () => {
      if (!ended) stopWaiting = whenNotesLoaded(() => setStep({ index: 0, drawing: false }));
    };
    // After the first screen is drawn, while the user looks at it.
    const timer = setTimeout(() => void preloadScreens().then(start, () => {}), 0);
    return () => {
      ended = true;
      clearTimeout(timer);
      stopWaiting();
    };
  }, []);

  // Each screen waits until no list is at work.
  useEffect(() => {
    if (!step || step.drawing) return;
    return whenListsRest(() => setStep({ index: step.index, drawing: true }), warmUpQuietMs);
  }, [step]);

  const drawn = useCallback(
    () => setStep((now) => (now && now.index + 1 < lazyViews.length ? { index: now.index + 1, drawing: false } : null)),
    [],
  );
  if (!step?.drawing) return null;
  const view = lazyViews[step.index];
  return <WarmUp key={step.index} view={view} skip={view === shownView} onDone={drawn} {...props} />;
}
