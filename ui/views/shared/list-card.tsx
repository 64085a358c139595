import type { ReactNode } from "react";
import { BorderBeam, TiltBody, TiltContainer, type BorderBeamProps } from "../../kit";
import { CardEntrance } from "./card-entrance";

export interface ListCardProps {
  /** Place in the list: the content enters 0.05 s after the card before it. */
  index: number;
  /** A beam running round the card's edge, or none. */
  beam?: BorderBeamProps;
  onOpen: () => void;
  /** Names the card for tests and tools. */
  testId: string;
  children: ReactNode;
}

const CARD_CLASSES =
  "relative w-full cursor-pointer rounded-xl border border-border bg-bg-card p-4 " +
  "transition-colors duration-150 hover:border-bm-yellow/50";

/**
 * The tilting card of a page's list: the whole card opens the record's details, its border
 * lights up under the pointer, and its content is a column that becomes a row from 768 px.
 */
export function ListCard({ index, beam, onOpen, testId, children }: ListCardProps) {
  return (
    <TiltContainer containerClassName="py-1" className="w-full">
      <TiltBody onClick={onOpen} className={CARD_CLASSES}>
        {beam && <BorderBeam {...beam} />}
        <CardEntrance
          data-testid={testId}
          delay={index * 0.05}
          className="flex flex-col gap-4 transform-3d md:flex-row md:items-center"
        >
          {children}
        </CardEntrance>
      </TiltBody>
    </TiltContainer>
  );
}
