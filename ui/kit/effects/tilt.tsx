import {
  createContext,
  useContext,
  useState,
  type ComponentProps,
  type CSSProperties,
  type Dispatch,
  type ElementType,
  type HTMLAttributes,
  type MouseEvent,
  type ReactNode,
  type SetStateAction,
} from "react";
import { cn } from "../cn";

type HoveredPair = [boolean, Dispatch<SetStateAction<boolean>>];

const MouseEnterContext = createContext<HoveredPair | undefined>(undefined);

/** Offers a tilt card's `hovered` pair to its layers. */
export const MouseEnterProvider = MouseEnterContext.Provider;

/** The `hovered` pair of the nearest enclosing `TiltContainer`. */
export function useMouseEnter(): HoveredPair {
  const pair = useContext(MouseEnterContext);
  if (pair === undefined) throw new Error("useMouseEnter must be used within a MouseEnterProvider");
  return pair;
}

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

/** Degrees a card turns toward the pointer: 1 degree per 25 px from its centre. */
export function tiltRotation(box: Box, pointerX: number, pointerY: number) {
  return {
    rotateY: (pointerX - box.left - box.width / 2) / 25,
    rotateX: -(pointerY - box.top - box.height / 2) / 25,
  };
}

// At rest a card and its layers carry no transform at all. A 3-D transform, even a zero one,
// keeps an element on its own compositing layer (a texture of its size) for as long as it is
// shown; "none" draws the same and lets the layers go. The turn and the lift still ease back to
// rest, since a transition to "none" passes through the same functions at zero.
const AT_REST = "none";

export interface TiltContainerProps {
  children?: ReactNode;
  /** Classes for the tilting element. */
  className?: string;
  /** Classes for the outer frame (its 16 px vertical space is commonly replaced). */
  containerClassName?: string;
}

/**
 * A card that turns in 3-D toward the pointer. The turn is written straight onto the element
 * on every move; only entering and leaving re-render (for the layers).
 */
export function TiltContainer({ children, className, containerClassName }: TiltContainerProps) {
  const hoveredPair = useState(false);
  const setHovered = hoveredPair[1];

  function follow(event: MouseEvent<HTMLDivElement>) {
    const element = event.currentTarget;
    const { rotateX, rotateY } = tiltRotation(element.getBoundingClientRect(), event.clientX, event.clientY);
    element.style.transform = `rotateY(${rotateY}deg) rotateX(${rotateX}deg)`;
  }

  return (
    <MouseEnterProvider value={hoveredPair}>
      <div
        className={cn("flex items-center justify-center py-4", containerClassName)}
        style={{ perspective: "1000px" }}
      >
        <div
          className={cn(
            "relative flex items-center justify-center transition-all duration-200 ease-linear transform-3d",
            className,
          )}
          onMouseEnter={() => setHovered(true)}
          onMouseMove={follow}
          onMouseLeave={(event) => {
            setHovered(false);
            event.currentTarget.style.transform = AT_REST;
          }}
        >
          {children}
        </div>
      </div>
    </MouseEnterProvider>
  );
}

export type TiltBodyProps = ComponentProps<"div">;

/** The card's face: keeps the 3-D positions of itself and its direct children. */
export function TiltBody({ className, ...props }: TiltBodyProps) {
  return <div {...props} className={cn("h-auto w-auto transform-3d *:transform-3d", className)} />;
}

export type TiltLayerProps = {
  /** The element to draw; a block by default. */
  as?: ElementType;
  children?: ReactNode;
  className?: string;
  translateX?: number | string;
  translateY?: number | string;
  translateZ?: number | string;
  rotateX?: number | string;
  rotateY?: number | string;
  rotateZ?: number | string;
} & HTMLAttributes<HTMLElement> & { [attribute: string]: unknown };

/** Lifts part of a tilt card toward the viewer while the card is under the pointer. */
export function TiltLayer({
  as: Element = "div",
  children,
  className,
  translateX = 0,
  translateY = 0,
  translateZ = 0,
  rotateX = 0,
  rotateY = 0,
  rotateZ = 0,
  ...attributes
}: TiltLayerProps) {
  const [hovered] = useMouseEnter();
  // The transform is part of the drawing that a change of `hovered` causes, the only time a
  // card's layers draw again: no effect of its own runs after each layer of a list is drawn.
  const transform = hovered
    ? `translateX(${translateX}px) translateY(${translateY}px) translateZ(${translateZ}px) ` +
      `rotateX(${rotateX}deg) rotateY(${rotateY}deg) rotateZ(${rotateZ}deg)`
    : AT_REST;

  return (
    <Element
      className={cn("w-fit transition duration-200 ease-linear", className)}
      {...attributes}
      style={{ ...(attributes.style as CSSProperties | undefined), transform }}
    >
      {children}
    </Element>
  );
}
