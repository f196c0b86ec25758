import { memo, Suspense } from "react";
import type { ScreenProps } from "./screenProps";
import { screens, type AppView } from "./views";

// Memoised apart from its slot: a screen that is left is not drawn again as it moves out of view,
// only the lists in it that learn of the departure.
export const ScreenContent = memo(function ScreenContent({ view, ...props }: ScreenProps & { view: AppView }) {
  const Screen = screens[view];
  return (
    // Shown only while a screen's code is still on its way: an empty main column.
    <Suspense fallback={<main className="min-w-0 flex-1" />}>
      <Screen {...props} />
    </Suspense>
  );
});
