import { Ellipsis } from "lucide-react";

const symbolId = "archive-more-icon";

/**
 * The Ellipsis icon, drawn once per screen: every card's More button shows it, and thousands of
 * full icons would cost the lists several elements and a component each.
 */
export function MoreIconSymbol() {
  return (
    <svg aria-hidden="true" className="absolute h-0 w-0">
      <symbol id={symbolId} viewBox="0 0 24 24">
        <Ellipsis />
      </symbol>
    </svg>
  );
}

export function MoreIcon() {
  return (
    <svg aria-hidden="true" width={16} height={16}>
      <use href={`#${symbolId}`} />
    </svg>
  );
}
